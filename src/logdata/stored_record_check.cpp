// SPDX-License-Identifier: GPL-3.0-or-later

#include "logdata/stored_record_check.h"

#include "logdata/log_store.h"

namespace fillora {

// Compares records by their encoded form instead of field by field, so floating-point equality
// rules play no part; a record that cannot be read counts as changed.
bool IsSameStoredRecord(const FillUpRecord& a, const FillUpRecord& b) {
    return EncodeRecord(a) == EncodeRecord(b);
}

bool IsRecordUnchanged(const std::string& path, std::int64_t index, const FillUpRecord& seen,
                       LogStatus* status) {
    FillUpRecord now{};
    if (!ReadRecord(path, index, now, status)) return false;
    return IsSameStoredRecord(now, seen);
}

}  // namespace fillora
