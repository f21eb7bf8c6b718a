// SPDX-License-Identifier: GPL-3.0-or-later
//
// What an import brings to a fill-up the log holds already: the file's
// extras fill in what the log's lack, and never change what the log has.
#pragma once

#include <cstdint>

#include "logdata/extras_file.h"

namespace fillora {

struct ExtrasFill {
    FillUpExtras extras;   // the log's, with what it lacked taken from the file
    bool added = false;    // something was taken from the file
    bool differs = false;  // the file says otherwise about something the log has (kept)
};

// What laying a file's extras under those of fill-ups a log holds did.
struct ExtrasFillCounts {
    std::uint64_t added = 0;     // fill-ups that were given something from the file
    std::uint64_t differed = 0;  // fill-ups whose own extras the file contradicts (kept)
};

// Lays `file` under `log`. The money (total, price per unit, which was entered,
// currency) is one thing: taken whole from the file when the log has no
// amount and no other currency, and otherwise the log's (a currency the log
// lacks is taken when the amounts agree). The texts (fuel, station, note) are
// taken one by one where the log has none. Amounts are compared by value
// ("61.5" is "61.50"), texts as written.
ExtrasFill FillExtras(const FillUpExtras& log, const FillUpExtras& file);

}  // namespace fillora
