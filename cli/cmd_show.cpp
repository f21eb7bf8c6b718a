#include "cli_support.h"

namespace fillora::cli {

void RegisterShowCommand(CLI::App& /*app*/, CliContext& /*ctx*/) {}

}  // namespace fillora::cli
