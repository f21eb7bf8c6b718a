// SPDX-License-Identifier: GPL-3.0-or-later
// fillora-cli import: fill-ups from another fuel-log app's export, into new
// logs or merged into one, all or nothing.
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "cli_support.h"
#include "import/import_plan.h"
#include "logdata/units.h"

namespace fillora::cli {
namespace {

struct ImportOptions {
    std::string file;
    std::string format = "auto";
    std::string columns, dateFormat, into, folder = ".", vehicle;
    bool decimalComma = false;
    bool km = false, miles = false, litres = false, usGallons = false, ukGallons = false;
    int tank = 0;
    std::optional<double> startOdometer;
    bool dryRun = false, json = false, skipBad = false;
};

std::string FormatNames() {
    std::string names = "auto";
    for (const auto f : ImportFormats()) names += "|" + std::string(ImportFormatName(f));
    return names;
}

// The summary of one log, in one line.
std::string SummaryLine(const PlannedLog& log, const ImportedLog* done, bool dryRun) {
    const std::size_t present = done ? done->alreadyPresent : log.alreadyPresent;
    const std::size_t added = done ? done->added : log.records.size() - log.alreadyPresent;
    std::string line =
        log.path + ": " + (log.isNew ? "new log, " : "") + std::to_string(log.records.size()) +
        (log.records.size() == 1 ? " fill-up read, " : " fill-ups read, ") + std::to_string(added) +
        (dryRun ? " would be added, " : " added, ") + std::to_string(present) + " already present";
    if (!log.leftOut.empty()) {
        line += "; left out (a log cannot keep them): ";
        for (std::size_t i = 0; i < log.leftOut.size(); ++i)
            line += (i ? ", " : "") + log.leftOut[i];
    }
    return line;
}

void RunImport(CliContext& ctx, const ImportOptions& o) {
    std::string bytes, why;
    if (!ReadImportSource(o.file, bytes, why)) {
        Fail(ctx, o.file + ": cannot read the file: " + why);
        return;
    }

    ImportRequest request;
    request.format = ParseImportFormatName(o.format).value_or(ImportFormat::Auto);
    request.read.columns = o.columns;
    request.read.dateFormat = o.dateFormat;
    request.read.decimalComma = o.decimalComma;
    request.read.baseName = ImportBaseName(o.file);
    request.read.startOdometer = o.startOdometer;
    if (o.km) request.distanceUnit = static_cast<std::uint8_t>(DistanceUnit::Kilometres);
    if (o.miles) request.distanceUnit = static_cast<std::uint8_t>(DistanceUnit::Miles);
    if (o.litres) request.volumeUnit = static_cast<std::uint8_t>(VolumeUnit::Litres);
    if (o.usGallons) request.volumeUnit = static_cast<std::uint8_t>(VolumeUnit::UsGallons);
    if (o.ukGallons) request.volumeUnit = static_cast<std::uint8_t>(VolumeUnit::UkGallons);
    request.tank = o.tank;
    request.vehicle = o.vehicle;
    request.into = o.into;
    request.folder = o.folder;
    request.skipBad = o.skipBad;

    const ImportPlan plan = PlanImport(bytes, request);
    for (const auto& problem : plan.problems)
        std::cerr << "fillora-cli: " << o.file << ": line " << problem.line << ": "
                  << problem.reason << (o.skipBad ? " (skipped)" : "") << '\n';
    for (const auto& log : plan.logs)
        for (const auto& warning : log.warnings)
            std::cerr << "fillora-cli: warning: " << o.file << ": " << warning << '\n';

    ImportOutcome outcome;
    if (plan.ok() && !o.dryRun) outcome = CarryOutImport(plan);
    const bool ok = plan.ok() && (o.dryRun || outcome.ok);
    for (const auto& error : plan.errors) Fail(ctx, o.file + ": " + error);
    if (plan.ok() && !o.dryRun && !outcome.ok)
        Fail(ctx, outcome.failedPath + ": " + DescribeLogStatus(outcome.status) +
                      "; nothing was imported");

    const auto doneFor = [&](std::size_t i) -> const ImportedLog* {
        if (o.dryRun || !outcome.ok) return nullptr;
        // CarryOutImport writes new logs first; find this log's result by path.
        for (const auto& done : outcome.logs)
            if (done.path == plan.logs[i].path) return &done;
        return nullptr;
    };
    if (o.json) {
        nlohmann::ordered_json logs = nlohmann::ordered_json::array();
        for (std::size_t i = 0; ok && i < plan.logs.size(); ++i) {
            const PlannedLog& log = plan.logs[i];
            const ImportedLog* done = doneFor(i);
            const std::size_t present = done ? done->alreadyPresent : log.alreadyPresent;
            logs.push_back({{"path", log.path},
                            {"vehicle", log.vehicle},
                            {"new", log.isNew},
                            {"read", log.records.size()},
                            {"added", done ? done->added : log.records.size() - present},
                            {"alreadyPresent", present},
                            {"leftOut", log.leftOut},
                            {"warnings", log.warnings}});
        }
        nlohmann::ordered_json problems = nlohmann::ordered_json::array();
        for (const auto& p : plan.problems)
            problems.push_back({{"line", p.line}, {"reason", p.reason}});
        nlohmann::ordered_json summary = {{"ok", ok},
                                          {"dryRun", o.dryRun},
                                          {"format", ImportFormatName(plan.format)},
                                          {"logs", logs},
                                          {"badRows", problems}};
        std::cout << summary.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                  << '\n';
        return;
    }
    if (!ok) return;
    if (o.dryRun) std::cout << "dry run: nothing was written\n";
    for (std::size_t i = 0; i < plan.logs.size(); ++i)
        std::cout << SummaryLine(plan.logs[i], doneFor(i), o.dryRun) << '\n';
}

}  // namespace

void RegisterImportCommand(CLI::App& app, CliContext& ctx) {
    auto o = std::make_shared<ImportOptions>();
    auto* cmd = app.add_subcommand(
        "import",
        "bring fill-ups in from another fuel-log app's export (Fuelio, Fuelly, aCar, Drivvo, "
        "LubeLogger, Simply Auto, Car Report, FillUp, Spritmonitor, GasBuddy, Kraftstoff, Fuel "
        "Log, My Cars, Motostat, Road Trip), from any CSV with --columns or from `records "
        "--csv`; every log is written whole or not at all, and fill-ups already in a log are "
        "skipped");
    cmd->add_option("FILE", o->file, "the exported file")->required();
    cmd->add_option("--format", o->format, "the app that wrote the file (default: auto, detected)")
        ->check(CLI::IsMember([] {
            std::vector<std::string> names{"auto"};
            for (const auto f : ImportFormats()) names.emplace_back(ImportFormatName(f));
            return names;
        }()))
        ->type_name(FormatNames());
    cmd->add_option("--columns", o->columns,
                    "map any CSV with a header: date=NAME,odometer=NAME,fuel=NAME"
                    "[,partial=NAME|full=NAME][,missed=NAME][,vehicle=NAME]"
                    "[,distance_unit=NAME][,volume_unit=NAME]; a flag may list its values "
                    "(full=Type:1|3); units also come from header words in parentheses "
                    "(\"Odometer (mi)\")");
    cmd->add_option("--date-format", o->dateFormat,
                    "how the dates are written: yyyy-MM-dd, M/d/yyyy, dd.MM.yyyy and the like");
    cmd->add_flag("--decimal-comma", o->decimalComma, "numbers are written with a decimal comma");
    cmd->add_option("--into", o->into, "merge into this existing .flra log");
    cmd->add_option("--folder", o->folder,
                    "where the new logs go, one per vehicle named after it (default: .)");
    cmd->add_option("--vehicle", o->vehicle, "import only this vehicle of the file");
    auto* km = cmd->add_flag("--km", o->km, "the distances are kilometres");
    auto* miles = cmd->add_flag("--miles", o->miles, "the distances are miles");
    km->excludes(miles);
    auto* litres = cmd->add_flag("--litres", o->litres, "the fuel is in litres");
    auto* us = cmd->add_flag("--us-gallons", o->usGallons, "the fuel is in US gallons");
    auto* uk = cmd->add_flag("--uk-gallons", o->ukGallons, "the fuel is in UK gallons");
    litres->excludes(us, uk);
    us->excludes(uk);
    cmd->add_option("--start-odometer", o->startOdometer,
                    "the odometer at the first fill-up, for files that give trips "
                    "(Kraftstoff, Road Trip's trip meter)")
        ->check(CLI::NonNegativeNumber);
    cmd->add_option("--tank", o->tank, "import tank 1 or 2 of a two-tank vehicle")
        ->check(CLI::Range(1, 2));
    cmd->add_flag("--dry-run", o->dryRun,
                  "read and check everything, print the summary, write "
                  "nothing");
    cmd->add_flag("--json", o->json, "print the summary as JSON");
    cmd->add_flag("--skip-bad", o->skipBad,
                  "import the rows that can be read and report the others");
    cmd->callback([&ctx, o] { RunImport(ctx, *o); });
}

}  // namespace fillora::cli
