// SPDX-License-Identifier: GPL-3.0-or-later
// A FIFO where a file is expected, for tests that nothing ever waits on one.
// A reader that does block on it is let go after a grace period (the FIFO is
// opened for writing and closed again, so the reader sees an empty file): the
// test then fails on ReadersFreed() and on what that reader went on to do,
// instead of hanging.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace fillora::test {

class ScopedFifo {
public:
    explicit ScopedFifo(std::string path,
                        std::chrono::milliseconds grace = std::chrono::milliseconds(3000))
        : path_(std::move(path)) {
        made_ = ::mkfifo(path_.c_str(), 0600) == 0;
        watchdog_ = std::thread([this, grace] {
            const auto start = std::chrono::steady_clock::now();
            while (!stop_) {
                if (std::chrono::steady_clock::now() - start >= grace) {
                    const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0) {
                        ++freed_;
                        ::close(fd);
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~ScopedFifo() {
        stop_ = true;
        watchdog_.join();
    }
    ScopedFifo(const ScopedFifo&) = delete;
    ScopedFifo& operator=(const ScopedFifo&) = delete;

    bool Made() const { return made_; }
    // Whether the path still names the FIFO (no writer replaced it with a file).
    bool StillAFifo() const {
        struct stat st;
        return ::lstat(path_.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    }
    // How many readers that were waiting on the FIFO had to be let go.
    int ReadersFreed() const { return freed_; }

private:
    std::string path_;
    bool made_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> freed_{0};
    std::thread watchdog_;
};

}  // namespace fillora::test
