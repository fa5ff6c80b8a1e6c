#pragma once
// Real runs of TQPrinterSettings on a local spool folder of a test: its own temporary folder,
// runtime folder and virtual printer folder, boxes printed to stderr, debug lines to a file.
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/VirtualPrinter.h"
#include "support/Wait.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tq::test {

inline std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeWhole(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The lines of a file the program writes, every one ended by CR LF.
inline std::vector<std::string> crlfLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return lines;
}

struct ProgramRun {
    int status = -1;    // exit status; -1 when the program did not end by itself
    std::string errors; // what it wrote to stderr (the boxes)
};

class ProgramStartTest : public ::testing::Test {
protected:
    TempDir m_root;

    void SetUp() override
    {
        for (const char* sub : {"spool/drivers/3", "vp", "tmp", "run"})
            std::filesystem::create_directories(m_root.file(sub));
        std::filesystem::permissions(m_root.file("run"), std::filesystem::perms::owner_all);
        for (const char* model : {"ZT-408_Settings.Dat", "ZT-560_Settings.Dat"})
            std::filesystem::copy_file(modelFile(model), m_root.file(std::string("spool/drivers/3/") + model));
    }

    // printers.ini from "name|driver|port" rows.
    void writePrinters(const std::vector<std::string>& rows)
    {
        std::string ini;
        for (const std::string& row : rows) {
            const auto a = row.find('|'), b = row.find('|', a + 1);
            ini += "[" + row.substr(0, a) + "]\r\nDriver=" + row.substr(a + 1, b - a - 1) +
                   "\r\nPort=" + row.substr(b + 1) + "\r\nAttributes=0\r\n";
        }
        writeWhole(m_root.file("spool/printers.ini"), ini);
    }

    // A virtual printer of a model on the first USB port (the only socket of the folder).
    std::unique_ptr<VirtualPrinterProcess> startPrinter(const std::string& model, const std::string& menu)
    {
        auto printer = std::make_unique<VirtualPrinterProcess>(
            m_root.file("vp"), "a.sock", std::vector<std::string>{"--model", model, "--settings", modelFile(menu)});
        EXPECT_TRUE(printer->running());
        return printer;
    }

    std::string printerFile(const std::string& name) const { return m_root.file("tmp/Ostravel Printer/" + name); }
    std::string debugLines() const { return readWhole(m_root.file("debug.log")); }

    // The environment of every run: English texts, the test's folders, no display.
    std::map<std::string, std::string> environment() const
    {
        std::map<std::string, std::string> env{{"TQ_SPOOL_DIR", m_root.file("spool")},
                                               {"TQ_VPRINTER_DIR", m_root.file("vp")},
                                               {"TMPDIR", m_root.file("tmp")},
                                               {"XDG_RUNTIME_DIR", m_root.file("run")},
                                               {"TQ_MESSAGEBOX", "stderr"},
                                               {"QT_QPA_PLATFORM", "offscreen"},
                                               {"TQ_DEBUG_LOG", m_root.file("debug.log")},
                                               {"LANG", "en_US.UTF-8"}};
        for (const auto& [name, value] : m_extraEnvironment)
            env[name] = value;
        return env;
    }

    // Set by a test for the runs that follow (another spooler, say).
    std::map<std::string, std::string> m_extraEnvironment;

    // stderr goes to errorsFile(the run's number).
    std::string errorsFile(int run) const { return m_root.file("stderr-" + std::to_string(run) + ".txt"); }

    pid_t spawn(const std::vector<std::string>& arguments)
    {
        Command command({binFolder() + "/TQPrinterSettings"});
        command.args.insert(command.args.end(), arguments.begin(), arguments.end());
        for (const char* name :
             {"TQ_SPOOLER", "TQ_TQPRW_LIBRARY", "TQ_DEBUG", "LC_ALL", "LC_MESSAGES", "DISPLAY", "WAYLAND_DISPLAY"})
            command.unset(name);
        for (const auto& [name, value] : environment())
            command.set(name, value);
        return startProcess(command.errors(errorsFile(++m_runs)));
    }

    // Runs the program to its end. A program that hangs is stopped, so the test cannot hang.
    ProgramRun run(const std::vector<std::string>& arguments)
    {
        const pid_t pid = spawn(arguments);
        ProgramRun result;
        int status = 0;
        if (waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::minutes(2))) {
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            result.errors = readWhole(errorsFile(m_runs));
            return result;
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "the program did not end";
        return result;
    }

private:
    int m_runs = 0;
};

// The program's texts in English, "Field" -> text, as its --dump prints them.
inline std::map<std::string, std::string> englishTexts()
{
    const TempDir tmp;
    runToEnd(Command({binFolder() + "/TQPrinterSettings", "--dump"})
                 .unset("LC_ALL")
                 .unset("LC_MESSAGES")
                 .set("LANG", "en_US.UTF-8")
                 .output(tmp.file("texts.txt")));
    const std::string out = readWhole(tmp.file("texts.txt"));
    std::map<std::string, std::string> texts;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (auto eq = line.find('='); eq != std::string::npos)
            texts[line.substr(0, eq)] = line.substr(eq + 1);
    return texts;
}

} // namespace tq::test
