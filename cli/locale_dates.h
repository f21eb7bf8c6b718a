// SPDX-License-Identifier: GPL-3.0-or-later
//
// The system's short dates for fillora-cli, exactly as the screen writes them.
#pragma once

#include <string>

#include "viewmodel/log_view.h"

namespace fillora::cli {

// The screen's short-date formatter, from the small library installed with
// fillora-cli (fillora-locale-dates.so), loaded on the first call; only the
// commands that print locale dates ask, so that every other command starts
// without QtCore. Empty, with `error` saying why, when it cannot be loaded.
DateFormatter LocaleDateFormatter(std::string& error);

}  // namespace fillora::cli
