// SPDX-License-Identifier: GPL-3.0-or-later
//
// The small progress dialog (119, "읽는 중입니다....") shown while a log is
// read. It exists only inside one load: opened once the log is open and
// holds records, moved before each record, closed when the load ends.
#pragma once

#include <chrono>
#include <cstdint>

class QDialog;
class QProgressBar;
class QWidget;

namespace fillora {

// The bar moves in at most this many steps, however long the log.
inline constexpr int kProgressSteps = 50;
// The least time between two drawings of the moving bar.
inline constexpr std::chrono::milliseconds kProgressFrame{16};

struct LoadProgress {
    QDialog* progressDialog = nullptr;    // the open dialog 119, or nullptr
    QProgressBar* progressBar = nullptr;  // its bar 1066, found once when it opens
    std::int32_t progressTotal = 0;       // complete records of the log being read
    std::int32_t progressRange = 0;  // the bar's upper end: the total, at most 50; 0 with no dialog
    std::chrono::steady_clock::time_point drawn;  // when the dialog was last drawn
};

// Opens dialog 119 over `owner` for a log of `total` records, unless the
// `Progress` setting (`enabled`) is off or there is nothing to read. The
// dialog is on screen before this returns.
void BeginLoadProgress(LoadProgress& progress, QWidget* owner, bool enabled, std::uint64_t total);

// Moves the bar for record `index`, before the record is added: position
// index while the log has at most 50 records, else index * 50 / total.
// Repaints the dialog when the position changes, at most once a frame
// (kProgressFrame): drawing it takes longer than reading a short log. Returns the index of the
// next record that moves the bar (kNoProgressReport without a dialog), so
// that the records between are not reported at all.
std::uint64_t ReportLoadProgress(LoadProgress& progress, std::uint64_t index);
inline constexpr std::uint64_t kNoProgressReport = UINT64_MAX;

// Closes the dialog if one is open; the total is kept.
void EndLoadProgress(LoadProgress& progress);

// The bar's position for record `index` of a log of `total` records.
int ProgressPosition(std::int32_t total, std::int32_t range, std::uint64_t index);

// The first record after `index` whose position differs from that of `index`.
std::uint64_t NextProgressStep(std::int32_t total, std::int32_t range, std::uint64_t index);

}  // namespace fillora
