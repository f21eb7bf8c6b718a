// SPDX-License-Identifier: GPL-3.0-or-later
//
// Which log the main screen opens at start.
#pragma once

namespace fillora {

struct AppContext;
struct AppSettings;

// With the settings loaded: a command-line file that exists becomes DataPath
// (saved at once, even if it then fails to load); otherwise a DataPath that
// names no existing file is cleared (saved at once); otherwise nothing changes
// and nothing is saved. Saving writes DataPath only, and only when it changed
// from `stored`, what the program last read or wrote (SaveChangedSettings).
void ChooseStartupLog(const AppContext& context, AppSettings& settings, AppSettings& stored);

}  // namespace fillora
