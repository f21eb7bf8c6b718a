#include "cli_support.h"

namespace fillora::cli {

void RegisterLogCommands(CLI::App& /*app*/, CliContext& /*ctx*/) {}

}  // namespace fillora::cli
