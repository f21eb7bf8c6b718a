// A seam for the crash tests: the rewrite reports each step it has just
// finished to a hook that is unset in the program, so a test child can stop dead
// at exactly that point. Not for use outside tests.
#pragma once

namespace fillora::detail {

enum class RewriteStep {
    CopyCreated,   // the fixed-name deletion copy exists (empty)
    TempCreated,   // the FLR temporary file exists (empty)
    BlockWritten,  // one block of the new content has been written
    TempWritten,   // the new content is complete but not yet flushed
    TempSynced,    // the new content is on the disk and closed
    Renamed,       // the new content has taken the log's place
    CopyRemoved,   // the deletion copy has been removed again
    FolderSynced,  // the folder entry change is on the disk
};

using RewriteHook = void (*)(RewriteStep step);

// Sets (or with nullptr clears) the hook; returns the previous one.
RewriteHook SetRewriteHook(RewriteHook hook);

}  // namespace fillora::detail
