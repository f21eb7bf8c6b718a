// How a record dialog ended, as the main screen's commands need to know it.
#pragma once

namespace fillora {

enum class RecordDialogResult {
    Cancelled,  // nothing was written; the screen stays as it is
    Saved,      // the log was rewritten
    Refused,    // confirmed, but nothing was written (the log had changed on
                // disk, or the change failed); the user has been told
};

// After Saved and Refused the screen reads the log again, so it shows the log
// as it now is on disk.
constexpr bool NeedsReload(RecordDialogResult result) {
    return result != RecordDialogResult::Cancelled;
}

}  // namespace fillora
