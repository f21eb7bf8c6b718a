// Small helpers shared by the subcommands.
#pragma once

#include <string>

#include "commands.h"

namespace fillora::cli {

// Prints "fillora-cli: <message>" as one line on stderr and marks the run failed.
void Fail(CliContext& ctx, const std::string& message);

}  // namespace fillora::cli
