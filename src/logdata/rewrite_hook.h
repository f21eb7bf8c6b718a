// SPDX-License-Identifier: GPL-3.0-or-later
//
// A seam for the crash tests: the rewrite reports each step it has just
// finished to a hook that is unset in the program, so a test child can stop dead
// at exactly that point. Not for use outside tests.
#pragma once

namespace fillora::detail {

enum class RewriteStep {
    CopyCreated,   // a written deletion copy's FLR temporary file exists (empty); never
                   // reported where the copy is the old log's file by a second name
    TempCreated,   // the FLR temporary file of the new content exists (empty)
    BlockWritten,  // one block of the new content has been written
    TempWritten,   // the new content is complete but not yet flushed
    CopyPlaced,    // the deletion copy (the old log's file, or a written copy) is on the
                   // disk and has its fixed name
    TempSynced,    // the new content is on the disk and closed
    Checked,       // the log was found to be the file read, just before it is replaced
    Renamed,       // the new content has taken the log's place
    CopyRemoved,   // the deletion copy has been removed again
    FolderSynced,  // the folder entry change is on the disk
    // The extras file's steps (extras_store.h), between TempSynced and FolderSynced.
    ExtrasNextPlaced,   // the ".next" extras are on the disk under their name
    ExtrasPlaced,       // the extras file holds the new rows (or is gone, having none)
    ExtrasNextRemoved,  // the ".next" file has been removed again
    // A new log with extras (CreateLogWithRecords): its name holds an empty
    // log, before its ".next" rows are placed and the new log replaces it.
    EmptyLogPlaced,
};

using RewriteHook = void (*)(RewriteStep step);

// Sets (or with nullptr clears) the hook; returns the previous one.
RewriteHook SetRewriteHook(RewriteHook hook);

// Reports `step` to the hook, if one is set.
void ReportRewriteStep(RewriteStep step);

}  // namespace fillora::detail
