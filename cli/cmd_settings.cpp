#include "cli_support.h"

namespace fillora::cli {

void RegisterSettingsCommands(CLI::App& /*app*/, CliContext& /*ctx*/) {}

}  // namespace fillora::cli
