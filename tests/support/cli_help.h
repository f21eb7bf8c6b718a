// SPDX-License-Identifier: GPL-3.0-or-later
//
// What fillora-cli says of itself in --help: its commands and each command's
// long options. Tests that must cover every command (the conventions, the
// completions, the manual page) take their lists from here, so a command
// added to the tool is held to them at once.
#pragma once

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_cli.h"

namespace fillora::test {

// The command names listed under "Subcommands:" in the tool's --help, in order.
inline std::vector<std::string> CliCommands() {
    const CliRun help = RunCli({"--help"});
    std::vector<std::string> names;
    std::istringstream lines(
        help.out.substr(std::min(help.out.find("Subcommands:"), help.out.size())));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line) && !line.empty() && line[0] == ' ') {
        std::istringstream words(line);
        std::string name;
        words >> name;
        names.push_back(name);
    }
    return names;
}

// The long options (--json, --help, --version …) the command's --help lists.
inline std::set<std::string> CliLongOptions(const std::string& command) {
    const CliRun help = RunCli({command, "--help"});
    std::set<std::string> options;
    static const std::regex option(R"(^  (?:-[a-zA-Z],)?(--[a-z][a-z0-9-]*))");
    std::istringstream lines(help.out.substr(std::min(help.out.find("Options:"), help.out.size())));
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, option)) options.insert(m[1]);
    }
    return options;
}

}  // namespace fillora::test
