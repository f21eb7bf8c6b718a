#include "cli_support.h"

namespace fillora::cli {

void RegisterExportCommand(CLI::App& /*app*/, CliContext& /*ctx*/) {}

}  // namespace fillora::cli
