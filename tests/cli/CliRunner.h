// Runs the real mirelto-cli for the end-to-end tests.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace mirelto::testing {

struct CliRun {
    int exitCode;
    std::string out, err;
};

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string Quote(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs mirelto-cli in `workDir` with the arguments; its output streams are
// kept in files beside the folder.
inline CliRun RunCli(const std::filesystem::path& workDir, const std::vector<std::string>& args) {
    std::string command = "cd " + Quote(workDir.string()) + " && " + Quote(MIRELTO_CLI);
    for (const std::string& arg : args) command += " " + Quote(arg);
    std::filesystem::path out = workDir.string() + ".stdout", err = workDir.string() + ".stderr";
    command += " >" + Quote(out.string()) + " 2>" + Quote(err.string()) + " </dev/null";
    int status = std::system(command.c_str());
    CliRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

// In a forked child that is about to run mirelto-cli and be stopped by a
// signal: the stop signals at their defaults (not ignored, even when the
// tests run in the background), no core file for SIGQUIT, and its own TMPDIR.
inline void PrepareStoppedChild(const std::filesystem::path& tmpdir) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(signal, SIG_DFL);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::setenv("TMPDIR", tmpdir.c_str(), 1);
}

}  // namespace mirelto::testing
