// SPDX-License-Identifier: GPL-3.0-or-later
//
// fillora-cli's words for what the core reports: the core returns kinds and
// their errno, and only this edge (and the program's windows, in their own
// language) makes sentences of them.
#pragma once

#include <string>

#include "export/csv_export.h"
#include "logdata/log_status.h"

namespace fillora {

// One line in English naming what failed, e.g. "no such file" or
// "disk full or file too large (No space left on device)".
std::string DescribeLogStatus(const LogStatus& status);

// One line in English naming what failed, e.g. "the CSV file is a symbolic
// link" or "cannot write the CSV file (No space left on device)".
std::string DescribeExportStatus(const ExportStatus& status);

}  // namespace fillora
