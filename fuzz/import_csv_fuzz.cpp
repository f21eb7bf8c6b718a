// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes, as a file someone picked to import, through the CSV
// reader and every format's reader, checking what must hold for any input:
// no field is longer than the file, rows start on lines in order, and
// every fill-up a reader keeps has a real date in the log's years and finite,
// non-negative numbers. Nothing is written anywhere.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "import/csv_reader.h"
#include "import/import_file.h"
#include "import/import_values.h"

namespace {

using namespace fillora;

void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "import_csv_fuzz: %s\n", what);
        std::abort();
    }
}

void CheckTable(std::string_view bytes, const CsvTable& table) {
    std::size_t line = 1;
    for (std::size_t r = 0; r < table.size(); ++r) {
        Check(table.Line(r) > line || (r == 0 && table.Line(r) >= line), "rows out of line order");
        line = table.Line(r);
        std::size_t length = 0;
        for (std::size_t c = 0; c < table.FieldCount(r); ++c) length += table.Field(r, c).size();
        // A field is the row's bytes less quotes and delimiters: never longer.
        Check(length <= bytes.size(), "fields longer than the file");
        Check(table.Field(r, table.FieldCount(r)).empty(), "a field past the row's end");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const char delimiter : {',', ';'})
        for (const bool quoting : {true, false})
            CheckTable(bytes, ReadCsv(bytes, delimiter, quoting));
    Check(DetectDelimiter(bytes) == ',' || DetectDelimiter(bytes) == ';', "odd delimiter");

    ImportReadOptions options;
    options.baseName = "fuzz";
    options.decimalComma = size % 2 == 1;
    options.columns = size % 4 < 2
                          ? "date=date,odometer=odometer,fuel=fuel,partial=partial,missed=missed"
                          : "date=date,odometer=odometer,fuel=fuel,full=type:1|3,partial=type:2,"
                            "missed=type:3,vehicle=car,distance_unit=du,volume_unit=vu";
    if (size % 3 == 0) options.startOdometer = 1000;
    std::vector<ImportFormat> formats = ImportFormats();
    formats.push_back(ImportFormat::Auto);
    for (const ImportFormat format : formats) {
        const ImportedFile file = ReadImportFile(bytes, format, options);
        for (const auto& vehicle : file.vehicles) {
            for (const auto& f : vehicle.fillUps) {
                const FillUpRecord& r = f.record;
                Check(r.year >= kFirstYear && r.year <= kLastYear, "year out of range");
                Check(IsValidCalendarDate(r.year, r.month, r.day), "no such date");
                Check(std::isfinite(r.odometer) && r.odometer >= 0, "bad odometer");
                Check(std::isfinite(r.fuelAmount) && r.fuelAmount >= 0, "bad fuel");
                Check((r.reserved & ~kMissedFillUpFlag) == 0, "stray flag bits");
                Check(f.line >= 1, "no line");
            }
        }
        for (const auto& p : file.problems) {
            Check(p.line >= 1, "a problem without a line");
            // A value is kept short: 80 characters and the ellipsis, 4 bytes at most each.
            for (const auto& value : p.values) Check(value.size() <= 80 * 4 + 3, "a long value");
        }
    }
    return 0;
}
