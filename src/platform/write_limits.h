// SPDX-License-Identifier: GPL-3.0-or-later
// How both programs meet a file-size limit (RLIMIT_FSIZE, "ulimit -f").
#pragma once

namespace fillora {

// A write past the file-size limit then fails with EFBIG and takes the same
// clean path as a full disk (temporary files removed, a cut-off CSV section
// taken back), instead of the default SIGXFSZ ending the program mid-write.
// Called first thing in main.
void IgnoreFileSizeLimitSignal();

}  // namespace fillora
