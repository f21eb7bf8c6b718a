// SPDX-License-Identifier: GPL-3.0-or-later
//
// fillora-cli settings [NAME VALUE] and fillora-cli registry.
#include <charconv>
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appsettings/settings_store.h"
#include "cli_support.h"
#include "logdata/money.h"
#include "platform/registry.h"

namespace fillora::cli {
namespace {

// A whole decimal number within [lo, hi]; nothing for anything else.
std::optional<std::int64_t> ParseNumber(const std::string& text, std::int64_t lo, std::int64_t hi) {
    std::int64_t v = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || p != end || v < lo || v > hi) return std::nullopt;
    return v;
}

// One settings field: how it prints and how a value given on the command line
// is checked and stored (false and an explanation when it is refused).
struct Field {
    const char* name;
    std::function<std::string(const AppSettings&)> show;
    std::function<bool(AppSettings&, const std::string&, std::string*)> set;
};

template <class T>
Field Number(const char* name, T AppSettings::*member, std::int64_t lo, std::int64_t hi) {
    return {name, [member](const AppSettings& s) { return std::to_string(s.*member); },
            [member, lo, hi](AppSettings& s, const std::string& text, std::string* why) {
                const auto v = ParseNumber(text, lo, hi);
                if (!v) {
                    *why = "takes a whole number from " + std::to_string(lo) + " to " +
                           std::to_string(hi);
                    return false;
                }
                s.*member = static_cast<T>(*v);
                return true;
            }};
}

const std::vector<Field>& Fields() {
    static const std::vector<Field> fields = {
        {"DataPath", [](const AppSettings& s) { return s.dataPath; },
         [](AppSettings& s, const std::string& text, std::string* why) {
             if (!FitsTextSetting(text)) {
                 *why = "takes a path of at most " + std::to_string(kDataPathBytes / 2 - 1) +
                        " characters (UTF-16 code units) of valid UTF-8";
                 return false;
             }
             s.dataPath = text;
             return true;
         }},
        // The ranges are the settings sheet's: a value the program would not
        // offer is refused, not stored to be misread later.
        Number("Unit", &AppSettings::unit, 0, 2),
        Number("LvDate", &AppSettings::dateColumnWidth, 0, UINT16_MAX),
        Number("LvOdo", &AppSettings::odometerColumnWidth, 0, UINT16_MAX),
        Number("LvTrip", &AppSettings::tripColumnWidth, 0, UINT16_MAX),
        Number("LvCharge", &AppSettings::fuelColumnWidth, 0, UINT16_MAX),
        Number("LvMileage", &AppSettings::economyColumnWidth, 0, UINT16_MAX),
        Number("DataLink", &AppSettings::fileAssociation, 0, 1),
        Number("AutoResize", &AppSettings::autoSizeColumns, 0, 1),
        Number("Progress", &AppSettings::showProgress, 0, 1),
        Number("GrphUpper", &AppSettings::graphUpper, 1, 100),
        Number("GrphLower", &AppSettings::graphLower, 0, 99),
        Number("GrphViewPt", &AppSettings::graphPoints, 5, 100),
        {"Currency", [](const AppSettings& s) { return s.currency; },
         [](AppSettings& s, const std::string& text, std::string* why) {
             if (!text.empty() && !IsCurrencyCode(text)) {
                 *why =
                     "takes an ISO 4217 currency code in capitals (EUR, USD, KRW) or \"\" "
                     "for the desktop locale's";
                 return false;
             }
             s.currency = text;
             return true;
         }},
        Number("LvTotal", &AppSettings::showTotalColumn, 0, 1),
        // Where the program's import chooser starts; the program falls back
        // on its own when the folder is gone, so it need not exist now.
        {"ImportFolder", [](const AppSettings& s) { return s.importFolder; },
         [](AppSettings& s, const std::string& text, std::string* why) {
             if (!text.empty() && (text.front() != '/' || !FitsTextSetting(text))) {
                 *why = "takes an absolute folder path of at most " +
                        std::to_string(kDataPathBytes / 2 - 1) +
                        " characters (UTF-16 code units) of valid UTF-8, or \"\" for none";
                 return false;
             }
             s.importFolder = text;
             return true;
         }},
        Number("LvTotalWidth", &AppSettings::totalColumnWidth, 0, UINT16_MAX),
    };
    return fields;
}

// Tells the user, once per command, that lines of the registry file cannot be
// read and are skipped, and what becomes of them.
void NoteDamage(std::size_t firstBadLine) {
    std::cerr << "fillora-cli: note: " << RegistryFilePath();
    if (firstBadLine > 0) {
        std::cerr << ": line " << firstBadLine
                  << " (and any other line that cannot be read) is skipped";
    } else {
        std::cerr << " cannot be read as a registry file and counts as empty";
    }
    std::cerr << "; the first change keeps the file as it is aside under a new name\n";
}

// The whole registry as read now, once, with a note when lines of it are
// skipped; false (and the run failed with why) when it cannot be read.
bool ReadRegistry(CliContext& ctx, const std::string& what, RegistryHive* hive) {
    bool damaged = false;
    std::size_t firstBadLine = 0;
    if (const RegistryError rc = LoadRegistry(hive, &damaged, &firstBadLine); rc != kRegOk) {
        Fail(ctx, "cannot read " + what + ": " + RegistryErrorText(rc));
        return false;
    }
    if (damaged) NoteDamage(firstBadLine);
    return true;
}

// The graph's lower bound stays below its upper one, as the settings sheet
// keeps them: a bound set alone is checked against the other one as stored
// (read under the batch's lock, so no other writer slips in between).
bool GraphBoundsStayApart(CliContext& ctx, const Field& field, const AppSettings& s,
                          const std::string& value) {
    const std::string_view name = field.name;
    if (name != "GrphLower" && name != "GrphUpper") return true;
    AppSettings stored;
    LoadSettings(stored, SettingsKey::LeaveAsItIs);
    if (name == "GrphLower" && s.graphLower >= stored.graphUpper) {
        Fail(ctx, "GrphLower takes a number below GrphUpper (" + std::to_string(stored.graphUpper) +
                      "), not '" + value + "'");
        return false;
    }
    if (name == "GrphUpper" && s.graphUpper <= stored.graphLower) {
        Fail(ctx, "GrphUpper takes a number above GrphLower (" + std::to_string(stored.graphLower) +
                      "), not '" + value + "'");
        return false;
    }
    return true;
}

void RunSettings(CliContext& ctx, const std::vector<std::string>& args) {
    // A name without a value is a usage error, like any missing argument.
    if (args.size() == 1)
        throw CLI::ValidationError("VALUE", "missing after " + args[0] +
                                                " (settings takes no arguments, or a NAME and a "
                                                "VALUE)");
    if (args.empty()) {
        // One reading of the file, and never a write: a listing changes nothing.
        RegistryHive hive;
        if (!ReadRegistry(ctx, "the settings", &hive)) return;
        const AppSettings s = SettingsFromRegistry(hive);
        // A value from the file may hold a line break or an escape: shown escaped.
        for (const auto& f : Fields())
            std::cout << f.name << '=' << TerminalText(f.show(s)) << '\n';
        return;
    }
    const Field* field = nullptr;
    for (const auto& f : Fields()) {
        if (RegistryNameEqual(f.name, args[0])) field = &f;
    }
    if (!field) {
        std::string names;
        for (const auto& f : Fields()) names += std::string(names.empty() ? "" : ", ") + f.name;
        Fail(ctx, "no setting named '" + args[0] + "' (the settings are " + names + ")");
        return;
    }
    // Check the value before anything touches the registry: a refused value writes nothing.
    AppSettings s;
    std::string why;
    if (!field->set(s, args[1], &why)) {
        Fail(ctx, std::string(field->name) + " " + why + ", not '" + args[1] + "'");
        return;
    }
    // The one value alone is written, read-modify-write under the store's
    // exclusive lock from the reading to the rename: another writer's change
    // made meanwhile, to this value or any other, is never undone.
    RegistryBatch batch;
    if (const RegistryError rc = batch.Opened(); rc != kRegOk) {
        Fail(ctx, "cannot save the settings: " + RegistryErrorText(rc));
        return;
    }
    if (std::size_t firstBadLine = 0; batch.Damaged(&firstBadLine)) NoteDamage(firstBadLine);
    if (!GraphBoundsStayApart(ctx, *field, s, args[1])) return;
    if (!SaveSettings(s, SettingsFieldNamed(field->name)) || batch.Commit() != kRegOk)
        Fail(ctx, "could not save the settings to " + RegistryFilePath());
}

void RunRegistry(CliContext& ctx) {
    RegistryHive hive;
    if (ReadRegistry(ctx, "the registry", &hive)) std::cout << FormatRegistryFile(hive);
}

}  // namespace

void RegisterSettingsCommands(CLI::App& app, CliContext& ctx) {
    auto* settings = app.add_subcommand(
        "settings", "Show the settings, or set one: settings NAME VALUE (saved at once)");
    auto args = std::make_shared<std::vector<std::string>>();
    settings->add_option("args", *args, "NAME VALUE")->expected(0, 2);
    settings->callback([&ctx, args] { RunSettings(ctx, *args); });

    auto* registry = app.add_subcommand("registry", "Print the whole registry in its file format");
    registry->callback([&ctx] { RunRegistry(ctx); });
}

}  // namespace fillora::cli
