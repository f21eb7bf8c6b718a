// SPDX-License-Identifier: GPL-3.0-or-later
//
// The settings sheet: two tabbed pages, "Main" (dialog 120) and "Graph"
// (dialog 121), editing a working copy of the settings. Leaving a page and
// confirming the sheet each copy that page's values over the live settings;
// Cancel drops only what changed on the page showing. The sheet never writes
// the registry: the live settings reach it with the next SaveSettings.
#pragma once

class QWidget;

namespace fillora {

struct AppSettings;

// Runs the sheet modally over `owner` on the live `settings` and returns when
// it closes, however it was closed.
void OpenSettingsSheet(QWidget* owner, AppSettings& settings);

}  // namespace fillora
