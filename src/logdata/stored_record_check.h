// SPDX-License-Identifier: GPL-3.0-or-later
//
// Edits and deletions act on the record the user saw. The store's rewrite
// guarantees it (InsertRecord/DeleteRecord with an expected record, checked
// under the exclusive lock); reading the record again here only tells the user
// early, before anything else is asked of them.
#pragma once

#include <cstdint>
#include <string>

#include "logdata/fill_up_record.h"
#include "logdata/log_status.h"

namespace fillora {

// Whether two records have the same 24 stored bytes (NaN and -0.0 included).
bool IsSameStoredRecord(const FillUpRecord& a, const FillUpRecord& b);

// Whether record `index` of the log still holds exactly `seen`. False when it
// cannot be read; `status` then says why.
bool IsRecordUnchanged(const std::string& path, std::int64_t index, const FillUpRecord& seen,
                       LogStatus* status = nullptr);

}  // namespace fillora
