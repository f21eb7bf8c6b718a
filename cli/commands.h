// SPDX-License-Identifier: GPL-3.0-or-later
//
// Each file of this folder registers its subcommands on the tool's parser.
#pragma once

#include <CLI/CLI.hpp>

namespace fillora::cli {

struct CliContext {
    int exitCode = 0;  // what main returns; a command's callback sets it
};

void RegisterLogCommands(CLI::App& app, CliContext& ctx);       // count, records, add, edit, delete
void RegisterSettingsCommands(CLI::App& app, CliContext& ctx);  // settings, registry
void RegisterShowCommand(CLI::App& app, CliContext& ctx);       // show
void RegisterReportCommand(CLI::App& app, CliContext& ctx);     // report
void RegisterExportCommand(CLI::App& app, CliContext& ctx);     // export
void RegisterAssociateCommand(CLI::App& app, CliContext& ctx);  // associate
void RegisterImportCommand(CLI::App& app, CliContext& ctx);     // import

}  // namespace fillora::cli
