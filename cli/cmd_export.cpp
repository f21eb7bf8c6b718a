// SPDX-License-Identifier: GPL-3.0-or-later
//
// fillora-cli export LOG [--unit N] [--dates locale|iso]: appends to LOG's CSV
// file the section the screen's "CSV 내보내기" would append right after loading
// LOG (rows in the order of the load), and prints the file's path.
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "cli_support.h"
#include "export/csv_export.h"
#include "locale_dates.h"
#include "viewmodel/load_log.h"

namespace fillora::cli {

namespace {

struct ExportOptions {
    std::string log;
    std::optional<std::int32_t> unit;  // none = the Unit setting, as the screen uses it
    std::string dates = "locale";
};

void RunExport(const ExportOptions& options, CliContext& ctx) {
    std::error_code ec;
    // A relative LOG is taken from the working folder, as the shell would name it.
    const std::string path = std::filesystem::absolute(options.log, ec).string();
    if (ec) return Fail(ctx, "cannot resolve " + options.log);
    LogView view;
    if (options.dates == "locale") {  // else empty: ISO dates
        std::string why;
        view.formatDate = LocaleDateFormatter(why);
        if (!view.formatDate) return Fail(ctx, "cannot write the system's dates: " + why);
    }
    const std::int32_t unit = options.unit ? *options.unit : LoadExistingSettings().unit;
    const LoadResult loaded = LoadLogIntoView(view, path, {unit});
    if (!loaded.ok())
        return Fail(ctx,
                    "cannot read the log " + options.log + ": " + DescribeLogStatus(loaded.status));
    std::string output;
    ExportStatus status;
    if (!ExportCsv(view, path, &output, &status))
        return Fail(ctx, "cannot write " + output + ": " + DescribeExportStatus(status));
    std::cout << output << '\n';
}

}  // namespace

void RegisterExportCommand(CLI::App& app, CliContext& ctx) {
    auto options = std::make_shared<ExportOptions>();
    CLI::App* cmd = app.add_subcommand(
        "export",
        "Append the log's list as a CSV section to the .CSV file beside it; prints its path");
    cmd->add_option("LOG", options->log, "the .flra log")->required();
    AddUnitOption(*cmd, options->unit);
    cmd->add_option("--dates", options->dates, "dates as the screen writes them (locale) or ISO")
        ->check(CLI::IsMember({"locale", "iso"}));
    cmd->callback([options, &ctx] { RunExport(*options, ctx); });
}

}  // namespace fillora::cli
