// Small helpers shared by the subcommands.
#pragma once

#include <string>

#include "commands.h"
#include "settings/app_settings.h"

namespace fillora::cli {

// Prints "fillora-cli: <message>" as one line on stderr and marks the run failed.
void Fail(CliContext& ctx, const std::string& message);

// The user's settings as the screen would load them, but creating nothing:
// with no settings stored yet (no registry file or no key) the defaults.
AppSettings LoadExistingSettings();

// The shortest text that reads back as the same double ("12345.6", "0.1", "1e+300").
std::string FormatShortest(double value);

}  // namespace fillora::cli
