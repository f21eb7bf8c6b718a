// SPDX-License-Identifier: GPL-3.0-or-later
// How far the reading and planning of an import have come, and the request to
// stop them: for a caller that runs the import on a thread of its own and shows
// a progress bar with a Cancel button. The working thread reports at every
// block of the file and every few thousand rows; any other thread may read
// where it is and ask it to stop, which it does at its next report.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace fillora {

// The steps of a read and plan, in the order they run. Each reports how far it
// is in a unit of its own (bytes, rows, vehicles): only the fraction counts.
enum class ImportStage : std::uint8_t {
    Reading,   // the file's bytes from the disk
    Scanning,  // the bytes split into rows
    Rows,      // the rows read into fill-ups
    Dates,     // the rows' dates read
    Planning,  // the fill-ups put in date order and checked against the logs
};
inline constexpr int kImportStages = 5;

// Thrown by ImportProgress::Report once a stop was asked for. It unwinds the
// readers to PlanImport, which returns a stopped plan: deep in a reader's row
// loop there is no result to hand back, and every reader keeps what it builds
// in containers that free themselves.
struct ImportStopped {};

class ImportProgress {
public:
    // Any thread: the work stops at its next report.
    void Stop() noexcept { stopped_.store(true, std::memory_order_relaxed); }
    bool Stopped() const noexcept { return stopped_.load(std::memory_order_relaxed); }

    // Any thread: the step the work is in, and how far into it, in millionths.
    struct Where {
        ImportStage stage = ImportStage::Reading;
        std::uint32_t millionths = 0;
    };
    Where Now() const noexcept {
        const std::uint64_t packed = where_.load(std::memory_order_relaxed);
        return {static_cast<ImportStage>(packed >> 32), static_cast<std::uint32_t>(packed)};
    }

    // The working thread: where it is. False once a stop was asked for.
    bool Note(ImportStage stage, std::size_t done, std::size_t total) {
        const std::uint64_t part =
            total == 0 || done >= total
                ? 1000000u
                : static_cast<std::uint64_t>(static_cast<double>(done) / total * 1e6);
        where_.store(static_cast<std::uint64_t>(stage) << 32 | part, std::memory_order_relaxed);
        if (observer) observer(*this, stage, done, total);
        return !Stopped();
    }
    // The same, leaving by ImportStopped once a stop was asked for.
    void Report(ImportStage stage, std::size_t done, std::size_t total) {
        if (!Note(stage, done, total)) throw ImportStopped{};
    }

    // Called on the working thread at every report, before the stop is looked
    // at: where a test holds the work at a known step.
    std::function<void(const ImportProgress&, ImportStage, std::size_t done, std::size_t total)>
        observer;

private:
    std::atomic<bool> stopped_{false};
    std::atomic<std::uint64_t> where_{0};
};

}  // namespace fillora
