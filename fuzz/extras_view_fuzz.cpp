// SPDX-License-Identifier: GPL-3.0-or-later
//
// Feeds arbitrary bytes as an extras file to both of its readers, the view
// that shows a log (its prices read at once, the rest from the bytes) and the
// table of strings, against a small log with twins and a record out of
// odometer order; checks that they read the same faults at the same lines,
// the same rows with the same fields and prices, and match them to the same
// records, and that a rewrite writes the same bytes from either. "@0" to "@3"
// in the input stand for the keys of the log's records, so that rows which
// match are easy to come by; an input whose first byte is odd gets the file's
// first line and header put before the rest.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "logdata/extras_file.h"

namespace {

using namespace fillora;

void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "extras_view_fuzz: %s\n", what);
        std::abort();
    }
}

std::vector<RecordBytes> Log() {
    std::vector<RecordBytes> log;
    for (const double odometer : {1000.0, 1000.0, 2000.0, 500.0}) {
        FillUpRecord r;
        r.year = 2026;
        r.month = 5;
        r.day = 1;
        r.fullTank = 1;
        r.odometer = odometer;
        r.fuelAmount = 40.0;
        log.push_back(EncodeRecord(r));
    }
    return log;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<RecordBytes> log = Log();
    std::string text;
    if (size != 0 && (data[0] & 1) != 0)
        text = std::string(kExtrasFirstLine) + "\n" + std::string(kExtrasHeader) + "\n";
    for (std::size_t i = size != 0 ? 1 : 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '@' && i + 1 < size && data[i + 1] >= '0' && data[i + 1] <= '3') {
            text += RecordHex(log[data[++i] - '0']);
            continue;
        }
        text.push_back(c);
    }

    ExtrasTable table;
    const ExtrasParseResult tableResult = ParseExtras(text, table);
    ExtrasView view;
    ExtrasMatch viewMatch;
    const ExtrasParseResult viewResult = ParseExtrasView(text, log, view, viewMatch);
    Check(viewResult.error == tableResult.error, "the same fault");
    Check(viewResult.line == tableResult.line, "the fault at the same line");
    if (!tableResult.ok()) {
        Check(view.empty(), "no rows after a fault");
        Check(viewMatch.rowOf == std::vector<std::int32_t>(log.size(), -1),
              "no match after a fault");
        return 0;
    }
    const ExtrasMatch match = MatchExtras(table, log);
    Check(viewMatch.rowOf == match.rowOf, "the same rows for the records");
    Check(viewMatch.orphans == match.orphans, "the same orphans");
    Check(view.size() == table.rows.size(), "the same rows");
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const FillUpExtras& e = table.rows[r].extras;
        Check(view.Extras(r) == e, "the same fields");
        const ExtrasPrice want = PriceOf(e);
        const ExtrasPrice& got = view.Price(r);
        Check(got.hasTotal == want.hasTotal && got.hasUnitPrice == want.hasUnitPrice &&
                  got.enteredTotal == want.enteredTotal && got.total == want.total &&
                  got.unitPrice == want.unitPrice && got.currency == want.currency &&
                  got.decimals == want.decimals,
              "the same price");
    }
    // A rewrite writes the same bytes from the view's rows as from the table:
    // the file as it is, and the rows after a delete of one of the twins.
    const ExtrasViewRows rows(std::move(view));
    std::string written;
    const auto append = [&written](std::string_view part) {
        written.append(part);
        return true;
    };
    Check(WriteExtrasRows(rows, append, 64) && written == SerializeExtras(table),
          "the same file written again");
    const std::vector<RecordBytes> after = {log[0], log[2], log[3]};
    LogChange change;
    change.newIndex = {0, -1, 1, 2};
    written.clear();
    WriteRekeyedExtras(rows, viewMatch, log, after, change, append, 64);
    Check(written == RekeyExtrasText(table, log, after, change), "the same rows after a delete");
    return 0;
}
