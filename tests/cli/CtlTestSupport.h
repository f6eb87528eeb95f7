// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kbln04ctl as people run it: the real binary in a folder of the test's own,
// with simulated recorders registered in a port folder inside it.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "settings/AT24WP_Fun.h"
#include "settings/Layout.h"
#include "sim/SimProcess.h"
#include "support/TempFolder.h"

extern char** environ;

namespace kbln::test {

using Bytes = std::vector<std::uint8_t>;

struct CtlResult {
    int code = -1;  // the exit code, or -1 when the program did not exit by itself
    int signal = 0;  // the signal that ended it instead
    std::string out, err;
    // The status a shell shows: the exit code, or 128 + the signal that ended it.
    int ShellStatus() const { return signal != 0 ? 128 + signal : code; }
};

// The lines of a program's output, each ended by a newline.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Bytes that differ from their neighbours and from another seed's.
inline Bytes Pattern(std::size_t size, unsigned seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * (2 * seed + 3) + seed * 17 + i / 251);
    return bytes;
}

class CtlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // kbln04ctl stands here for a program run from a terminal, where
        // Ctrl+C reaches it; a script that starts these suites in its
        // background has them ignore SIGINT, and the programs they start
        // would inherit that (a signal ignored at the start stays ignored).
        std::signal(SIGINT, SIG_DFL);
        const char* ctl = std::getenv("KBLN04CTL");
        const char* sim = std::getenv("KBLN04_SIM");
        ASSERT_NE(ctl, nullptr) << "KBLN04CTL names the program to test";
        ASSERT_NE(sim, nullptr) << "KBLN04_SIM names the simulator";
        ctl_ = ctl;
        sim_ = sim;
        ports_ = folder_ / "ports";
        std::filesystem::create_directory(ports_);
    }

    std::string Path(const std::string& name) const { return folder_ / name; }
    // The demo crane, which the build puts beside the programs.
    std::string DemoPath() const { return (std::filesystem::path(ctl_).parent_path() / "_DEMO.krn").string(); }
    // Its settings; call it with ASSERT_NO_FATAL_FAILURE.
    void LoadDemo(SettingsImage& image) const {
        const Bytes demo = ReadBytes(DemoPath());
        ASSERT_EQ(demo.size(), SettingsAddr::FileBytes);
        std::copy(demo.begin(), demo.end(), image.Bytes().begin());
    }

    std::unique_ptr<sim::SimProcess> StartSim(int com, const std::vector<std::string>& args) {
        auto simulator = std::make_unique<sim::SimProcess>(sim_, ports_);
        std::string error;
        EXPECT_TRUE(simulator->Start(com, args, error)) << error;
        return simulator;
    }

    // Starts kbln04ctl with `args`; its output goes to files in the folder,
    // or its stdout to `out` when one is named (a device, say).
    pid_t Spawn(const std::vector<std::string>& args, const std::string& out = {}) {
        std::vector<std::string> argv{ctl_};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> env{"KBLN04_PORT_DIR=" + ports_};
        env.insert(env.end(), language_.begin(), language_.end());
        for (char** e = environ; *e; ++e)
            if (!IsSetHere(*e)) env.emplace_back(*e);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string stdoutPath = out.empty() ? OutPath() : out;
        if (!input_.empty()) posix_spawn_file_actions_addopen(&actions, 0, input_.c_str(), O_RDONLY, 0);
        if (inFolder_) posix_spawn_file_actions_addchdir_np(&actions, folder_.Path().c_str());
        posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, ErrPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        auto argp = Pointers(argv), envp = Pointers(env);
        pid_t pid = -1;
        const int failed = posix_spawn(&pid, ctl_.c_str(), &actions, nullptr, argp.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(failed, 0) << "cannot start " << ctl_;
        return failed ? -1 : pid;
    }

    CtlResult Wait(pid_t pid) {
        CtlResult result;
        int status = 0;
        if (pid > 0 && ::waitpid(pid, &status, 0) == pid) Note(status, result);
        const Bytes out = ReadBytes(OutPath()), err = ReadBytes(ErrPath());
        result.out.assign(out.begin(), out.end());
        result.err.assign(err.begin(), err.end());
        return result;
    }

    CtlResult Run(const std::vector<std::string>& args) { return Wait(Spawn(args)); }

    // Like Wait, but a program still running after `limit` is killed and
    // counts as not exited (-1): for what must not wait for anything.
    CtlResult WaitAtMost(pid_t pid, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        pid_t ended = 0;
        while (pid > 0 && (ended = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (pid > 0 && ended == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        CtlResult result = Wait(-1);  // the outputs
        if (pid > 0 && ended == pid) Note(status, result);
        return result;
    }

    // The files of the test's folder other than the port folder, the outputs
    // and the simulated recorder's own ("recorder.*").
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
            const std::string name = entry.path().filename().string();
            if (name != "ports" && name != "ctl.out" && name != "ctl.err" && name.rfind("recorder.", 0) != 0)
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder_;
    std::string ctl_, sim_, ports_;
    // The program's locale variables ("LANG=ru_RU.UTF-8"); with none it
    // speaks English, whatever the locale of whoever runs the tests.
    std::vector<std::string> language_;
    // What the program reads as its stdin (a file, a FIFO, a terminal); the
    // test's own when empty.
    std::string input_;
    // Whether it runs in the test's folder, where a file it makes by a
    // relative name shows among FolderEntries.
    bool inFolder_ = false;

private:
    static void Note(int status, CtlResult& result) {
        if (WIFEXITED(status)) result.code = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    }
    std::string OutPath() const { return folder_ / "ctl.out"; }
    std::string ErrPath() const { return folder_ / "ctl.err"; }
    // The variables the test decides: the port folder and the language.
    static bool IsSetHere(const std::string& variable) {
        for (const char* name : {"KBLN04_PORT_DIR=", "LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG="})
            if (variable.rfind(name, 0) == 0) return true;
        return false;
    }
    static std::vector<char*> Pointers(std::vector<std::string>& strings) {
        std::vector<char*> p;
        for (auto& s : strings) p.push_back(s.data());
        p.push_back(nullptr);
        return p;
    }
};

}  // namespace kbln::test
