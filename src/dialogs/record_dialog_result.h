// SPDX-License-Identifier: GPL-3.0-or-later
//
// How a record dialog ended, as the main screen's commands need to know it.
#pragma once

namespace fillora {

enum class RecordDialogResult {
    Cancelled,  // nothing was written; the screen stays as it is
    Accepted,   // OK took effect: the entry dialog rewrote the log, or the
                // deletion was confirmed for the record still at its index
    Refused,    // OK, but nothing can be done (the log had changed on disk or
                // could not be read, or a rewrite failed); the user has been told
};

// After Accepted and Refused the screen reads the log again, so it shows the
// log as it now is on disk.
constexpr bool NeedsReload(RecordDialogResult result) {
    return result != RecordDialogResult::Cancelled;
}

}  // namespace fillora
