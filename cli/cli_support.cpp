#include "cli_support.h"

#include <iostream>

namespace fillora::cli {

void Fail(CliContext& ctx, const std::string& message) {
    std::cerr << "fillora-cli: " << message << '\n';
    ctx.exitCode = 1;
}

}  // namespace fillora::cli
