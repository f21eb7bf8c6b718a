// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program's one settings record, loaded from and saved to the registry key
// Software\Vantro\Fillora below HKEY_CURRENT_USER.
#pragma once

#include <cstdint>
#include <string>

namespace fillora {

struct AppSettings {
    std::string DataPath;   // current log, UTF-8; at most 259 UTF-16 code units; "" = none
    std::int32_t Unit = 0;  // EconomyUnit: 0 km/L, 1 mpg (USA), 2 mpg (UK); others convert nothing
    std::uint16_t LvDate = 60;  // list column widths in pixels; 0 hides the column
    std::uint16_t LvOdo = 60;
    std::uint16_t LvTrip = 40;
    std::uint16_t LvCharge = 50;
    std::uint16_t LvMileage = 60;
    std::uint32_t DataLink = 0;     // 1 = .flra files open with this program
    std::uint32_t AutoResize = 1;   // 1 = visible columns sized to their contents after each load
    std::uint32_t Progress = 1;     // 1 = a progress dialog while a log is read
    std::uint16_t GrphUpper = 12;   // economy value at the graph's top edge
    std::uint16_t GrphLower = 0;    // economy value at the graph's bottom edge
    std::uint16_t GrphViewPt = 24;  // number of fill-ups the graph shows
    // ISO 4217 code new amounts are in; "" = the desktop locale's (LC_MONETARY), if any.
    std::string Currency;

    bool operator==(const AppSettings&) const = default;
};

}  // namespace fillora
