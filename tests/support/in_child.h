// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a piece of a test in a forked child, for faults that must not strike the
// test process itself (a file size limit, a kill at a chosen step).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>

namespace fillora::test {

// Runs `body` in a forked child and returns its wait status. The child leaves
// with _exit so that nothing of the test framework runs twice.
inline int InChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace fillora::test
