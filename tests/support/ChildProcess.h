#pragma once
// Child processes of the tests: where the programs and the sources are, a program started with
// an environment and output files of its own, run to its end or stopped.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern char** environ;

namespace tq::test {

// The folder of the built programs.
inline std::string binFolder()
{
    if (const char* bin = std::getenv("TQ_BIN_DIR"))
        return bin;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

// The folder of the project's sources.
inline std::string sourceFolder()
{
    if (const char* src = std::getenv("TQ_TEST_SOURCE_DIR"))
        return src;
    return std::filesystem::current_path().parent_path().string();
}

// Pointers to the arguments, ended by a null pointer, as exec and posix_spawn take them; they
// stay valid while args lives unchanged.
inline std::vector<char*> argvOf(std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// In a forked child: becomes the program argv[0], built before the fork so the child only
// execs; a program that cannot start ends the child with 127.
[[noreturn]] inline void execOrExit(const std::vector<char*>& argv)
{
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// A program to start: its path and arguments, what changes in the environment it inherits (a
// variable without a value is removed), files for its standard output and error, and the
// folder it runs in (empty: the test's own).
struct Command {
    explicit Command(std::vector<std::string> arguments)
        : args(std::move(arguments))
    {
    }

    Command& set(std::string name, std::string value)
    {
        env.emplace_back(std::move(name), std::move(value));
        return *this;
    }
    Command& unset(std::string name)
    {
        env.emplace_back(std::move(name), std::nullopt);
        return *this;
    }
    Command& output(std::string file)
    {
        stdoutFile = std::move(file);
        return *this;
    }
    Command& errors(std::string file)
    {
        stderrFile = std::move(file);
        return *this;
    }
    Command& in(std::string folder)
    {
        workingFolder = std::move(folder);
        return *this;
    }

    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::optional<std::string>>> env;
    std::string stdoutFile;
    std::string stderrFile;
    std::string workingFolder;
};

// The test's environment with the command's changes, as "NAME=value" entries.
inline std::vector<std::string> environmentOf(const Command& command)
{
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        bool changed = false;
        for (const auto& [name, value] : command.env)
            changed = changed || (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=');
        if (!changed)
            entries.emplace_back(entry);
    }
    for (const auto& [name, value] : command.env)
        if (value)
            entries.push_back(name + "=" + *value);
    return entries;
}

// Starts the command in the environment envp (entries "NAME=value", ended by a null pointer); its
// process id, -1 when it could not be started.
inline pid_t startProcess(Command command, char* const* envp)
{
    const std::vector<char*> argv = argvOf(command.args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int flags = O_WRONLY | O_CREAT | O_TRUNC;
    if (!command.stdoutFile.empty())
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, command.stdoutFile.c_str(), flags, 0600);
    if (!command.stderrFile.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, command.stderrFile.c_str(), flags, 0600);
    if (!command.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, command.workingFolder.c_str());
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Starts the command in the test's environment with the command's changes.
inline pid_t startProcess(Command command)
{
    std::vector<std::string> env = environmentOf(command);
    const std::vector<char*> envp = argvOf(env);
    return startProcess(std::move(command), envp.data());
}

// Waits for the process to end: its exit status, -1 when it did not exit by itself.
inline int waitForExit(pid_t pid)
{
    int status = 0;
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Asks the process to end (SIGTERM) and waits for it: its exit status, as waitForExit.
inline int stopProcess(pid_t pid)
{
    if (pid > 0)
        ::kill(pid, SIGTERM);
    return waitForExit(pid);
}

// Runs the command to its end: its exit status, -1 when it could not be run or did not exit by
// itself.
inline int runToEnd(Command command)
{
    return waitForExit(startProcess(std::move(command)));
}

// Runs args[0] with the rest as its arguments to its end, its standard output into stdoutFile
// when one is named, in the environment env when one is given; its exit status as above.
inline int runToEnd(std::vector<std::string> args, const std::string& stdoutFile = {}, char* const* env = nullptr)
{
    Command command(std::move(args));
    command.output(stdoutFile);
    return env ? waitForExit(startProcess(std::move(command), env)) : runToEnd(std::move(command));
}

} // namespace tq::test
