#include "cli_support.h"

namespace fillora::cli {

void RegisterAssociateCommand(CLI::App& /*app*/, CliContext& /*ctx*/) {}

}  // namespace fillora::cli
