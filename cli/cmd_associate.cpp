// SPDX-License-Identifier: GPL-3.0-or-later
//
// fillora-cli associate on|off [--program PATH]: sets the DataLink setting,
// saves the settings and brings the file association into line with it, as
// closing the settings sheet does; prints what was registered or removed.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "appsettings/settings_store.h"
#include "cli_support.h"
#include "platform/desktop_association.h"
#include "settings/file_type_registration.h"

namespace fillora::cli {

namespace {

// Why a program path cannot be registered, in this tool's words.
std::string ProgramPathText(ProgramPathFault fault) {
    switch (fault) {
        case ProgramPathFault::Empty:
            return "no program path";
        case ProgramPathFault::NotUtf8:
            return "the program path is not UTF-8 text";
        case ProgramPathFault::ControlCharacter:
            return "the program path holds a line break or another control character, which a "
                   "desktop entry cannot carry";
        case ProgramPathFault::DoubleQuote:
            return "the program path holds a double quote (\"), which the open command cannot "
                   "quote";
        case ProgramPathFault::Percent:
            return "the program path holds a percent sign (%), with which desktops cannot start it";
        case ProgramPathFault::TooLong:
            return "the program path is too long for the open command (" +
                   std::to_string(kRegistryTextLimit) + " characters at most)";
        case ProgramPathFault::Unquotable:
            return "the program path cannot be quoted";
    }
    return "the program path cannot be registered";
}

// What the association wrote or removed, in this tool's words.
std::string AssociationItemText(const AssociationItem& item, bool removed) {
    switch (item.kind) {
        case AssociationItem::Kind::MimeType:
            return "MIME type " + item.name + (removed ? ": " : " for *.flra: ") + item.path;
        case AssociationItem::Kind::Icon:
            return "icon " + item.name + ": " + item.path;
        case AssociationItem::Kind::DesktopEntry:
            return "desktop entry " + item.name + ": " + item.path;
        case AssociationItem::Kind::DefaultApplication:
            return "default application for " + item.name + ": " + item.path;
        case AssociationItem::Kind::RegistryValue:
            return item.name + " = " + item.path;
        case AssociationItem::Kind::RegistryKey:
            return item.name;
    }
    return item.path;
}

namespace fs = std::filesystem;

struct AssociateOptions {
    std::string state;
    std::string program;
};

bool IsProgram(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// The program that opens logs: the one named, else the fillora installed
// beside this tool, else the first on PATH; "" when there is none.
std::string FindProgram(const std::string& named) {
    std::error_code ec;
    if (!named.empty()) {
        const fs::path path = fs::absolute(named, ec);
        return !ec && IsProgram(path) ? path.string() : std::string();
    }
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && IsProgram(self.parent_path() / "fillora"))
        return (self.parent_path() / "fillora").string();
    const char* pathList = std::getenv("PATH");
    std::string_view rest = pathList ? pathList : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        if (!folder.empty() && folder.front() == '/' && IsProgram(fs::path(folder) / "fillora"))
            return (fs::path(folder) / "fillora").string();
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return {};
}

void RunAssociate(const AssociateOptions& options, CliContext& ctx) {
    const bool on = options.state == "on";
    std::string program;
    if (on) {
        program = FindProgram(options.program);
        if (program.empty())
            return Fail(ctx, options.program.empty()
                                 ? "cannot find the fillora program; name it with --program"
                                 : "not a program: " + options.program);
        if (const auto problem = ProgramPathProblem(program))
            return Fail(ctx, "cannot register " + program + ": " + ProgramPathText(*problem));
    }
    AssociationReport report;
    // The setting and the association change together: a registration that
    // fails leaves DataLink, the registry and the desktop's files as they were.
    const bool inLine = ApplyFileAssociation(on ? 1 : 0, program, &report, /*storeDataLink=*/true);
    for (const auto& item : report.registered)
        std::cout << "registered " << AssociationItemText(item, false) << '\n';
    for (const auto& item : report.removed)
        std::cout << "removed " << AssociationItemText(item, true) << '\n';
    if (!on && report.removed.empty() && inLine) std::cout << "nothing to remove\n";
    if (!inLine)
        Fail(ctx, on ? "the association could not be completed; nothing was changed"
                     : "the association could not be removed");
}

}  // namespace

void RegisterAssociateCommand(CLI::App& app, CliContext& ctx) {
    auto options = std::make_shared<AssociateOptions>();
    CLI::App* cmd = app.add_subcommand(
        "associate",
        "Turn the .flra file association on or off (the DataLink setting) and apply it now");
    cmd->add_option("STATE", options->state, "on or off")
        ->required()
        ->check(CLI::IsMember({"on", "off"}));
    cmd->add_option(
        "--program", options->program,
        "the fillora program that opens logs (default: the one beside fillora-cli, else on PATH)");
    cmd->callback([options, &ctx] { RunAssociate(*options, ctx); });
}

}  // namespace fillora::cli
