// SPDX-License-Identifier: GPL-3.0-or-later
// What an export of another fuel-log app holds, read into fill-ups: one small
// reader per format turns the file's rows into records of one or more vehicles,
// with one problem per row it cannot understand. Units are taken from the file
// where it says them; what it leaves open is settled by the plan (import_plan.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logdata/fill_up_record.h"

namespace fillora {

enum class ImportFormat {
    Auto,
    Fuelio,
    Fuelly,
    FuellyApp,
    ACar,
    Drivvo,
    LubeLogger,
    SimplyAuto,
    CarReport,
    FillUp,
    Fillora,
    Columns,
    Spritmonitor,
    GasBuddy,
    Kraftstoff,
    FuelLog,
    MyCars,
    Motostat,
    RoadTrip,
};

// The name the command line uses ("fuelio", "fuelly-app", ...) and the one
// people know the app by ("Fuelio", "Fuelly app", ...).
std::string_view ImportFormatName(ImportFormat format);
std::string_view ImportFormatTitle(ImportFormat format);
std::optional<ImportFormat> ParseImportFormatName(std::string_view name);
// Every format but Auto, in the order the command line lists them.
const std::vector<ImportFormat>& ImportFormats();

struct ImportedFillUp {
    std::size_t line = 0;  // where the row starts in the file
    // Date, odometer, fuel, full byte and the missed flag; the unit bytes only
    // where the flags below say the file gave them.
    FillUpRecord record;
    bool distanceKnown = false;
    bool volumeKnown = false;
    bool gallonsUnsaid = false;  // gallons, but the file does not say US or UK
    int tank = 0;                // 1 or 2 on a two-tank vehicle, 0 where the file has none
};

struct ImportedVehicle {
    std::string name;  // as the file names it; the file's base name where it names none
    std::vector<ImportedFillUp> fillUps;  // in file order
    std::vector<std::string> leftOut;     // what the file held that a log cannot keep
    bool tanksDiffer = false;             // two tanks of different fuel or unit
};

struct RowProblem {
    std::size_t line = 0;
    std::string reason;
};

struct ImportedFile {
    ImportFormat format = ImportFormat::Auto;
    std::vector<ImportedVehicle> vehicles;
    std::vector<RowProblem> problems;         // rows that cannot be understood
    std::vector<std::string> errors;          // what stops the whole file
    bool inLogOrder = false;                  // the rows are a log's own order (the lossless CSV)
    std::vector<std::string> ambiguousDates;  // two date patterns the file could be read in
    // The file gives trips, not odometer readings: --start-odometer is needed
    // (also in `errors`); the date of the first fill-up, whose odometer it is.
    bool startOdometerOpen = false;
    std::string firstTripDate;
};

struct ImportReadOptions {
    // "date=NAME,odometer=NAME,fuel=NAME[,partial=NAME|full=NAME][,missed=NAME]
    // [,vehicle=NAME][,distance_unit=NAME][,volume_unit=NAME]"; a flag's NAME may
    // be NAME:VALUE|VALUE (full=Type:1|3).
    std::string columns;
    std::string dateFormat;  // a pattern for every date of the file, "" = the format's own
    bool decimalComma = false;
    std::string baseName;  // the file's name without folder and extension
    // The odometer at the first fill-up, for files that give trips (Kraftstoff).
    std::optional<double> startOdometer;
};

// The format by the file's first lines, or Auto when none matches.
ImportFormat DetectImportFormat(std::string_view bytes);

// Reads `bytes` as `format` (Auto: as DetectImportFormat says).
ImportedFile ReadImportFile(std::string_view bytes, ImportFormat format,
                            const ImportReadOptions& options);

}  // namespace fillora
