// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/write_limits.h"

#include <csignal>

namespace fillora {

void IgnoreFileSizeLimitSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace fillora
