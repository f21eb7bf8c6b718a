// SPDX-License-Identifier: GPL-3.0-or-later
//
// fillora-cli show: what the main screen shows for a log after reading it,
// through the very load the screen runs.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_support.h"
#include "locale_dates.h"
#include "logdata/extras_store.h"
#include "logdata/log_status.h"
#include "logdata/money.h"
#include "stats/cost_figures.h"
#include "stats/day_number.h"
#include "stats/economy_accumulator.h"
#include "viewmodel/fixed_text.h"
#include "viewmodel/load_log.h"
#include "viewmodel/log_view.h"

namespace fillora::cli {

namespace {

struct ShowOptions {
    std::string path;
    std::optional<std::int32_t> unit;  // none = the Unit setting, as the screen uses it
    std::string dates = "iso";
    bool json = false;
    bool summaryOnly = false;
};

// The cost figures of a log with extras, per currency; none without them.
std::vector<CurrencyCosts> CostsOf(const std::string& path, std::int32_t unit) {
    if (!LogHasExtrasFile(path)) return {};
    // The records as stored, each decoded as it is added.
    LogPrices log;
    LogStatus status;
    if (!ReadLogPrices(path, log, &status)) {
        std::cerr << "fillora-cli: warning: no costs: " << DescribeLogStatus(status) << '\n';
        return {};
    }
    if (!log.match.orphans.empty())
        std::cerr << "fillora-cli: note: the prices of " << log.match.orphans.size()
                  << " fill-ups no longer match a fill-up: they were changed by another program "
                     "(fillora-cli extras LOG --orphans)\n";
    CostFigures costs(unit);
    AddStoredCosts(costs, log.records, unit, [&log](std::size_t i) { return log.PriceOf(i); });
    return costs.PerCurrency();
}

std::string UnitPriceText(const CurrencyCosts& c, std::optional<long double> value) {
    return value ? FormatRatio(*value, c.decimals) : std::string();
}

void PrintSummary(Out& out, const LogView& view, const std::vector<CurrencyCosts>& costs) {
    for (int control : kPanelControls)
        out << std::to_string(control) << "  " << PanelText(view, control) << "\n";
    out << "history  " << std::to_string(HistoryCount(view.history)) << "\n";
    // Lines of their own, only for a log with prices: others print as they always did.
    for (const CurrencyCosts& c : costs) {
        const std::string name = c.currency.empty() ? "(no currency)" : c.currency;
        out << "costs " << name << "  spent " << FormatMinorUnits(c.spent, c.decimals) << "  fuel "
            << FormatFixed(c.fuelBought, 2) << "  per volume "
            << UnitPriceText(c, c.AverageUnitPrice()) << "  per distance "
            << UnitPriceText(c, c.CostPerDistance()) << "\n";
    }
}

// `summary.costs`: amounts as JSON numbers written with their decimals (the
// currency's for what was spent, up to four for the ratios), never through a
// double; a ratio with nothing to divide by is null.
std::string CostsJson(const std::vector<CurrencyCosts>& costs) {
    std::string out = "[";
    for (const CurrencyCosts& c : costs) {
        if (out.size() > 1) out += ',';
        const auto ratio = [&](std::optional<long double> value) {
            const std::string text = value ? FormatRatio(*value, c.decimals) : std::string();
            return text.empty() ? std::string("null") : text;
        };
        out += "{\"currency\":" + nlohmann::ordered_json(c.currency).dump();
        out += ",\"spent\":" + FormatMinorUnits(c.spent, c.decimals);
        out += ",\"fuelBought\":" + nlohmann::ordered_json(c.fuelBought).dump();
        out += ",\"averageUnitPrice\":" + ratio(c.AverageUnitPrice());
        out += ",\"costPerDistance\":" + ratio(c.CostPerDistance());
        out += ",\"lastUnitPrice\":" + (c.lastUnitPrice
                                            ? FormatTenThousandths(*c.lastUnitPrice, c.decimals)
                                            : std::string("null"));
        out += ",\"lastUnitPriceDate\":";
        out += c.lastUnitPrice
                   ? "\"" + FormatIsoCalendarDate(c.lastYear, c.lastMonth, c.lastDay) + "\""
                   : std::string("null");
        out += '}';
    }
    return out + "]";
}

// The summary's JSON with its costs spliced in as the last key.
std::string SummaryText(const std::string& summaryJson, const std::vector<CurrencyCosts>& costs) {
    std::string text = summaryJson;
    text.pop_back();  // the closing brace
    return text + ",\"costs\":" + CostsJson(costs) + "}";
}

void PrintTable(Out& out, const LogView& view) {
    std::size_t widths[kListColumns];
    for (int c = 0; c < kListColumns; ++c) widths[c] = DisplayWidth(ColumnTitle(view, c));
    for (const ListRow& row : view.rows)
        for (int c = 0; c < kListColumns; ++c)
            widths[c] = std::max(widths[c], DisplayWidth(CellText(view, row, c)));
    const auto line = [&](auto textOf) {
        for (int c = 0; c < kListColumns; ++c) {
            if (c) out << "  ";
            Pad(out, textOf(c), widths[c], c != 0);
        }
        out << "\n";
    };
    line([&](int c) { return ColumnTitle(view, c); });
    for (const ListRow& row : view.rows) line([&](int c) { return CellText(view, row, c); });
}

std::string HistoryDate(const LogView& view, const EconomyHistoryEntry& entry) {
    return FormatViewDate(view, entry.year, entry.month, entry.day);
}

nlohmann::ordered_json PanelJson(const LogView& view) {
    nlohmann::ordered_json panel = nlohmann::ordered_json::object();
    for (int control : kPanelControls) panel[std::to_string(control)] = PanelText(view, control);
    return panel;
}

// The panel's figures for scripts: named keys, numbers as numbers in the
// display unit `economyUnit` (0 km/L, 1 mpg USA, 2 mpg UK), whatever the
// interface language. A figure the panel does not show yet is 0 (the panel's
// "0.00"); one that is not finite is null.
nlohmann::ordered_json SummaryJson(const LogView& view) {
    const SummaryPanel& panel = view.panel;
    const EconomyFigures& acc = view.accumulator;
    const auto figure = [&](double value) -> nlohmann::ordered_json {
        if (!panel.figuresShown) return 0.0;
        if (!std::isfinite(value)) return nullptr;
        return value;
    };
    nlohmann::ordered_json nextFillUp = nullptr;
    if (acc.daysSet)
        if (const std::optional<CalendarDate> next = DateOfDayNumber(NextDayNumber(acc)))
            nextFillUp = FormatIsoCalendarDate(next->year, next->month, next->day);
    nlohmann::ordered_json averageDays = 0.0;
    if (acc.daysSet) {
        const double days = AverageDays(acc);
        averageDays =
            std::isfinite(days) ? nlohmann::ordered_json(days) : nlohmann::ordered_json(nullptr);
    }
    return {{"averageEconomy", figure(AverageEconomy(acc))},
            {"bestEconomy", figure(acc.bestEconomy)},
            {"averageConsumption", figure(AverageConsumption(acc))},
            {"bestConsumption", figure(acc.bestConsumption)},
            {"economyUnit", view.unit},
            {"averageDaysBetween", averageDays},
            {"nextFillUp", nextFillUp},
            {"fillUps", acc.recordCount}};
}

// One JSON value as text; a file name need not be UTF-8, and its stray bytes
// become U+FFFD rather than an abort.
std::string JsonText(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Appends `text` as the body of a JSON string: quotes, backslashes and
// control characters escaped, every other byte as it is.
void AppendJsonEscaped(std::string& to, std::string_view text) {
    for (const char ch : text) {
        if (ch == '"' || ch == '\\') {
            to += '\\';
            to += ch;
        } else if (static_cast<unsigned char>(ch) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(ch));
            to += escaped;
        } else {
            to += ch;
        }
    }
}

bool NeedsJsonEscape(std::string_view text) {
    for (const char ch : text)
        if (ch == '"' || ch == '\\' || static_cast<unsigned char>(ch) < 0x20) return true;
    return false;
}

// A list cell as a JSON string. Cells are numbers, dashes and dates the
// formatter wrote as UTF-8: written in place, and only a text that holds a
// quote, a backslash or a control character (a locale's date could) is
// written again escaped.
void AppendJsonCell(std::string& to, const LogView& view, const ListRow& row, int column) {
    to += '"';
    const std::size_t start = to.size();
    AppendCellText(to, view, row, column);
    if (NeedsJsonEscape(std::string_view(to).substr(start))) {
        const std::string text = to.substr(start);
        to.resize(start);
        AppendJsonEscaped(to, text);
    }
    to += '"';
}

// Written piece by piece, so that a million rows never stand in memory as a
// document of their own.
void PrintJson(Out& out, const LogView& view, bool summaryOnly,
               const std::vector<CurrencyCosts>& costs) {
    using Json = nlohmann::ordered_json;
    out << "{\"vehicle\":" << JsonText(PanelText(view, kPanelCaption))
        << ",\"unit\":" << std::to_string(view.unit);
    if (summaryOnly) {
        out << ",\"panel\":" << JsonText(PanelJson(view))
            << ",\"summary\":" << SummaryText(JsonText(SummaryJson(view)), costs)
            << ",\"historyCount\":" << std::to_string(HistoryCount(view.history)) << "}\n";
        return;
    }
    Json columns = Json::array();
    for (int c = 0; c < kListColumns; ++c) columns.push_back(ColumnTitle(view, c));
    out << ",\"columns\":" << JsonText(columns) << ",\"rows\":[";
    // The numbers' cells hold only digits, signs, points, dashes and the
    // letters of "nan" and "inf": never anything to escape. An ISO date
    // neither; a locale's date is checked.
    // A row at most: the tag, four numbers of kFixedTextRoom, an ISO date and the marks.
    constexpr std::size_t kRowRoom = 24 + 4 * kFixedTextRoom + 64;
    const auto put = [](char* at, std::string_view marks) {
        std::memcpy(at, marks.data(), marks.size());
        return at + marks.size();
    };
    std::string date;
    for (std::size_t i = 0; i < view.rows.size(); ++i) {
        const ListRow& r = view.rows[i];
        char* at = out.Room(kRowRoom);
        at = put(at, i ? ",{\"tag\":" : "{\"tag\":");
        at = r.recordIndex >= 0 ? WriteSmallNumber(at, static_cast<std::uint64_t>(r.recordIndex))
                                : std::to_chars(at, at + 16, r.recordIndex).ptr;
        at = put(at, ",\"cells\":[\"");
        if (view.formatDate) {
            // The quotes come from AppendJsonCell here: the opening one is
            // not written twice, the closing one comes with the next cell's marks.
            out.Wrote(at - 1);
            date.clear();
            AppendJsonCell(date, view, r, 0);
            date.pop_back();
            out << date;
            at = out.Room(kRowRoom);
        } else if (IsValidCalendarDate(r.year, r.month, r.day)) {
            at = WriteIsoCalendarDate(at, r.year, r.month, r.day);
        }
        for (int c = 1; c < kListColumns; ++c) {
            at = put(at, "\",\"");
            at = WriteNumberCell(at, view, r, c);
        }
        out.Wrote(put(at, "\"]}"));
    }
    out << "],\"panel\":" << JsonText(PanelJson(view))
        << ",\"summary\":" << SummaryText(JsonText(SummaryJson(view)), costs);
    Json history = Json::array();
    const EconomyHistory& h = view.history;
    for (int slot = h.oldest, n = 0; n < HistoryCount(h); slot = HistoryFollowingSlot(slot), ++n)
        history.push_back(
            Json{{"value", h.slots[slot].value}, {"date", HistoryDate(view, h.slots[slot])}});
    out << ",\"history\":" << JsonText(history) << "}\n";
}

void RunShow(const ShowOptions& options, CliContext& ctx) {
    const std::int32_t unit = options.unit ? *options.unit : LoadExistingSettings().unit;

    LogView view;
    if (options.dates == "locale") {  // else empty: ISO dates
        std::string why;
        view.formatDate = LocaleDateFormatter(why);
        if (!view.formatDate) return Fail(ctx, "cannot write the system's dates: " + why);
    }
    // Reading must leave no trace: a missing log is an error, not a new empty
    // one. A summary needs no rows: its memory does not grow with the log.
    LoadOptions load;
    load.unit = unit;
    load.rows = !options.summaryOnly;
    const LoadResult result = LoadLogIntoView(view, options.path, load);
    if (!result.ok()) {
        Fail(ctx, "cannot read " + options.path + ": " + DescribeLogStatus(result.status));
        return;
    }
    const std::vector<CurrencyCosts> costs = CostsOf(options.path, unit);
    Out out;
    if (options.json) {
        PrintJson(out, view, options.summaryOnly, costs);
    } else {
        if (!options.summaryOnly) {
            PrintTable(out, view);
            out << "\n";
        }
        PrintSummary(out, view, costs);
    }
}

}  // namespace

void RegisterShowCommand(CLI::App& app, CliContext& ctx) {
    auto options = std::make_shared<ShowOptions>();
    CLI::App* show = app.add_subcommand(
        "show", "What the main screen shows for LOG: its list, summary panel and economy history");
    show->add_option("LOG", options->path, "the log file (.flra)")->required();
    AddUnitOption(*show, options->unit);
    show->add_option("--dates", options->dates,
                     "date texts: iso (YYYY-MM-DD) or locale (the system's short date)")
        ->check(CLI::IsMember({"iso", "locale"}));
    show->add_flag("--json", options->json,
                   "print JSON: columns, rows with tags and cells, panel, history");
    show->add_flag("--summary", options->summaryOnly,
                   "print only the panel texts and the history's length");
    show->callback([options, &ctx] { RunShow(*options, ctx); });
}

}  // namespace fillora::cli
