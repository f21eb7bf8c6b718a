#include "cli_support.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <iostream>

#include "import/fillora_csv.h"
#include "platform/registry.h"
#include "settings/settings_store.h"

namespace fillora::cli {

void Fail(CliContext& ctx, const std::string& message) {
    std::cerr << "fillora-cli: " << message << '\n';
    ctx.exitCode = 1;
}

AppSettings LoadExistingSettings() {
    AppSettings settings;
    // LoadSettings opens the key the way the screen does, creating it when
    // missing; a command that only reads must leave no key behind.
    RegistryKey key;
    if (OpenRegistryKey(RegistryRoot::CurrentUser, kSettingsKeyPath, &key) != kRegOk)
        return settings;
    CloseRegistryKey(&key);
    LoadSettings(settings);
    return settings;
}

std::string FormatShortest(double value) {
    return ShortestNumberText(value);
}

}  // namespace fillora::cli
