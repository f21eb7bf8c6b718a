// Edits and deletions act on the record the user saw: before the log is
// rewritten, the record at the index is read again and compared with the one
// the dialog showed, so a log changed on disk meanwhile is never rewritten
// over another record.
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
