// SPDX-License-Identifier: GPL-3.0-or-later
//
// Runs fillora-cli as a user would, with its output and exit code captured.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace fillora::test {

struct CliRun {
    int exitCode = -1;      // -1 if it did not exit normally
    int termSignal = 0;     // the signal that ended it, 0 when none did
    bool timedOut = false;  // it was still running at the deadline and was killed
    std::string out, err;
};

// Limits the child runs under, as a user's "ulimit" would set them.
struct CliLimits {
    rlim_t fileSize = RLIM_INFINITY;      // RLIMIT_FSIZE, bytes
    rlim_t addressSpace = RLIM_INFINITY;  // RLIMIT_AS, bytes
    int timeoutSeconds = 60;              // killed with SIGKILL after this long
};

// Runs the tool built beside the tests with `args`, in this process's
// environment, under `limits`; its output is caught in files of a private
// folder. SIGXFSZ starts at its default in the child, as in a user's shell, so
// what the tool does with it is the tool's own doing.
inline CliRun RunCli(const std::vector<std::string>& args, const CliLimits& limits = {}) {
    TempDir io;
    const std::string outPath = io.file("out"), errPath = io.file("err");
    std::vector<std::string> argv{FILLORA_CLI_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    CliRun run;
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(127);
        signal(SIGXFSZ, SIG_DFL);
        const rlimit fsize{limits.fileSize, limits.fileSize};
        const rlimit as{limits.addressSpace, limits.addressSpace};
        if ((limits.fileSize != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &fsize) != 0) ||
            (limits.addressSpace != RLIM_INFINITY && setrlimit(RLIMIT_AS, &as) != 0))
            _exit(126);
        execv(FILLORA_CLI_PATH, raw.data());
        _exit(127);
    }
    if (pid > 0) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(limits.timeoutSeconds);
        int status = 0;
        for (;;) {
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid || (done < 0 && errno != EINTR)) break;
            if (std::chrono::steady_clock::now() > deadline) {
                run.timedOut = true;
                kill(pid, SIGKILL);
                while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) run.termSignal = WTERMSIG(status);
    }
    const auto out = ReadBytes(outPath), err = ReadBytes(errPath);
    run.out.assign(out.begin(), out.end());
    run.err.assign(err.begin(), err.end());
    return run;
}

}  // namespace fillora::test
