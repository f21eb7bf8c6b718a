// SPDX-License-Identifier: GPL-3.0-or-later

#include <cstdio>
#include <exception>
#include <initializer_list>
#include <iostream>
#include <new>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "commands.h"
#include "platform/write_limits.h"

namespace {

constexpr const char* kVersionLine =
    "fillora-cli (Fillora) " FILLORA_VERSION ", licensed under the GNU GPL version 3 or later";

constexpr const char* kExitStatus =
    "Exit status: 0 done; 1 the work failed (a log, setting or file that cannot be read or "
    "written, an index out of range); 2 a usage error (unknown command, missing or bad "
    "option or argument).";

// Exit codes, the same for every command.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// What every command of the tool has: --version and the exit codes under its --help.
void ApplyConventions(CLI::App& command) {
    command.set_version_flag("--version", kVersionLine, "print the version and exit");
    command.footer(kExitStatus);
    for (CLI::App* sub : command.get_subcommands([](CLI::App*) { return true; }))
        ApplyConventions(*sub);
}

// "fillora-cli show": the command line as far as the innermost command given.
std::string CommandPath(const CLI::App& app) {
    std::string path = "fillora-cli";
    for (const CLI::App* at = &app;;) {
        const auto given = at->get_subcommands();
        if (given.empty()) return path;
        at = given.back();
        path += ' ' + at->get_name();
    }
}

using Register = void (*)(CLI::App&, fillora::cli::CliContext&);

// Every group of commands, with the names of its commands. Registering a
// command's options costs more than the rest of a short command's start, so
// a run registers only the group of the command it was given.
struct CommandGroup {
    Register add;
    std::initializer_list<std::string_view> names;
};
const CommandGroup kCommandGroups[] = {
    {fillora::cli::RegisterLogCommands, {"count", "records", "add", "edit", "delete"}},
    {fillora::cli::RegisterSettingsCommands, {"settings", "registry"}},
    {fillora::cli::RegisterShowCommand, {"show"}},
    {fillora::cli::RegisterReportCommand, {"report"}},
    {fillora::cli::RegisterExportCommand, {"export"}},
    {fillora::cli::RegisterAssociateCommand, {"associate"}},
    {fillora::cli::RegisterImportCommand, {"import"}},
};

// Registers the group of `command` (the first argument), or none for a lone
// --version, or every group: for --help, an unknown command (so that CLI11
// names it) and a command the table above does not know yet.
void RegisterCommands(CLI::App& app, fillora::cli::CliContext& ctx, std::string_view command) {
    if (command == "--version") return;
    const CommandGroup* registered = nullptr;
    for (const CommandGroup& group : kCommandGroups)
        for (std::string_view name : group.names)
            if (name == command && !registered) {
                group.add(app, ctx);
                const auto named = [command](CLI::App* sub) { return sub->get_name() == command; };
                if (!app.get_subcommands(named).empty()) return;
                registered = &group;  // the table is out of step: every other group too
            }
    for (const CommandGroup& group : kCommandGroups)
        if (&group != registered) group.add(app, ctx);
}

}  // namespace

int main(int argc, char** argv) {
    fillora::IgnoreFileSizeLimitSignal();
    using namespace fillora::cli;
    CLI::App app{
        "fillora-cli: read and change Fillora fuel logs and settings from the command line",
        "fillora-cli"};
    // At most one command; none given is refused after the parse, so that an
    // unknown one is named in CLI11's message rather than taken for none.
    app.require_subcommand(0, 1);
    CliContext ctx;
    RegisterCommands(app, ctx, argc > 1 ? std::string_view(argv[1]) : std::string_view());
    ApplyConventions(app);
    try {
        app.parse(argc, argv);
        if (app.get_subcommands().empty()) throw CLI::RequiredError("A subcommand");
    } catch (const CLI::ParseError& e) {
        // --help and --version end the run successfully; anything else CLI11
        // refuses is a usage error, told with a pointer to the command's help.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
        const std::string command = CommandPath(app);
        std::cerr << command << ": " << e.what() << "\nRun '" << command
                  << " --help' for more information.\n";
        return kExitUsage;
    } catch (const std::bad_alloc&) {
        // The commands meet a log too big for memory themselves; this is the
        // last word for anything else, so the run fails with a reason instead
        // of an abort.
        std::cerr << "fillora-cli: not enough memory\n";
        return kExitFailed;
    } catch (const std::exception& e) {
        std::cerr << "fillora-cli: " << e.what() << '\n';
        return kExitFailed;
    }
    // A listing cut short by a full disk or a closed pipe must not pass for a
    // whole one in a script: output that did not get out fails the run.
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::cerr << "fillora-cli: cannot write the output\n";
        return kExitFailed;
    }
    return ctx.exitCode;
}
