// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program's one settings record, loaded from and saved to the registry key
// Software\Vantro\Fillora below HKEY_CURRENT_USER.
#pragma once

#include <cstdint>
#include <string>

namespace fillora {

// The names the fields are stored under (the registry's value names, which
// the settings files of earlier versions and fillora-cli settings use) are
// kept in one table, in appsettings/settings_store.cpp: DataPath, Unit,
// LvDate, LvOdo, LvTrip, LvCharge, LvMileage, DataLink, AutoResize, Progress,
// GrphUpper, GrphLower, GrphViewPt, Currency, LvTotal, ImportFolder,
// LvTotalWidth, in the order of the fields.
struct AppSettings {
    std::string dataPath;   // current log, UTF-8; at most 259 UTF-16 code units; "" = none
    std::int32_t unit = 0;  // EconomyUnit: 0 km/L, 1 mpg (USA), 2 mpg (UK); others convert nothing
    // The list's column widths in pixels; 0 hides the column.
    std::uint16_t dateColumnWidth = 60;
    std::uint16_t odometerColumnWidth = 60;
    std::uint16_t tripColumnWidth = 40;
    std::uint16_t fuelColumnWidth = 50;
    std::uint16_t economyColumnWidth = 60;
    std::uint32_t fileAssociation = 0;  // 1 = .flra files open with this program
    std::uint32_t autoSizeColumns =
        1;                           // 1 = visible columns sized to their contents after each load
    std::uint32_t showProgress = 1;  // 1 = a progress dialog while a log is read
    std::uint16_t graphUpper = 12;   // economy value at the graph's top edge
    std::uint16_t graphLower = 0;    // economy value at the graph's bottom edge
    std::uint16_t graphPoints = 24;  // number of fill-ups the graph shows
    // ISO 4217 code new amounts are in; "" = the desktop locale's (LC_MONETARY), if any.
    std::string currency;
    // 1 = the list has a column of what each fill-up cost (read from the log's extras).
    std::uint32_t showTotalColumn = 0;
    // The folder of the file last chosen for an import, where the next import's
    // chooser starts; UTF-8, absolute, at most 259 UTF-16 code units; "" = none yet.
    std::string importFolder;
    // That column's width in pixels, as the user left it; 0 = sized to its contents.
    std::uint16_t totalColumnWidth = 0;

    bool operator==(const AppSettings&) const = default;
};

}  // namespace fillora
