// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes, as a file someone picked to import, through the CSV
// reader and every format's reader, checking what must hold for any input:
// every field lies within the reader's text, rows start on lines in order, and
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

void CheckTable(const CsvTable& table) {
    std::size_t line = 1, fields = 0;
    for (std::size_t r = 0; r < table.size(); ++r) {
        const CsvRow& row = table.rows[r];
        Check(row.line >= line, "rows out of line order");
        line = row.line;
        Check(row.firstField == fields, "fields of rows not one after another");
        fields += row.fieldCount;
        for (std::size_t c = 0; c < row.fieldCount; ++c) {
            const auto span = table.fields[row.firstField + c];
            Check(std::size_t{span.offset} + span.length <= table.text.size(),
                  "field past the text");
        }
    }
    Check(fields == table.fields.size(), "fields not owned by any row");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const char delimiter : {',', ';'})
        for (const bool quoting : {true, false}) CheckTable(ReadCsv(bytes, delimiter, quoting));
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
        for (const auto& p : file.problems) Check(!p.reason.empty(), "a problem without a reason");
    }
    return 0;
}
