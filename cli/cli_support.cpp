// SPDX-License-Identifier: GPL-3.0-or-later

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
    // Read as it stands: a command that only reads leaves no key behind.
    RegistryHive hive;
    if (const long rc = LoadRegistry(&hive, nullptr); rc != kRegOk) {
        std::cerr << "fillora-cli: note: cannot read the settings (" << RegistryErrorText(rc)
                  << "); the defaults are used\n";
        return AppSettings{};
    }
    return SettingsFromRegistry(hive);
}

std::string RegistryErrorText(long result) {
    const std::string path = RegistryFilePath();
    switch (result) {
        case kRegErrorNotAFile:
            return path + ": not a regular file";
        case kRegErrorReadFault:
            return path + ": the file cannot be read";
        case kRegErrorWriteFault:
            return path + ": the file cannot be written";
        default:
            return path;
    }
}

std::string FormatShortest(double value) {
    return ShortestNumberText(value);
}

}  // namespace fillora::cli
