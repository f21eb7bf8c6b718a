// SPDX-License-Identifier: GPL-3.0-or-later
//
// A real full disk for a test: a small tmpfs mounted in a mount namespace of
// a forked child's own, and what is missing where none can be had.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <string>

namespace fillora::test {

// The exit code of a test child that could not mount its small tmpfs.
inline constexpr int kNoSmallTmpfs = 77;

// Mounts a tmpfs with `options` ("size=64k") on `folder` in a mount namespace
// of the caller's own; only in a forked child. False where mounts are not allowed.
inline bool MountSmallTmpfs(const std::string& folder, const char* options) {
    return unshare(CLONE_NEWNS) == 0 &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("fillora-test", folder.c_str(), "tmpfs", 0, options) == 0;
}

// Why no small tmpfs could be mounted, for the test's skip message.
inline std::string SmallTmpfsMissing() {
    if (geteuid() == 0)
        return "cannot mount a small tmpfs: running as root, but mounts are not allowed here "
               "(a container without CAP_SYS_ADMIN: run it with --cap-add SYS_ADMIN or "
               "--privileged)";
    return "cannot mount a small tmpfs: it takes root, or the tests run under `unshare -rm`";
}

}  // namespace fillora::test
