#pragma once
// Child processes of the cross-module tests: where the programs and the sources are, a program
// run to its end, and the exec of a forked child.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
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

// Runs args[0] with the rest as its arguments to its end, in the environment env, its standard
// output into stdoutFile when one is named; its exit status, -1 when it could not be run or
// did not exit by itself.
inline int runToEnd(std::vector<std::string> args, const std::string& stdoutFile = {}, char* const* env = environ)
{
    const std::vector<char*> argv = argvOf(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stdoutFile.empty())
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace tq::test
