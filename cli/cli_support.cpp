#include "cli_support.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <iostream>

#include "import/fillora_csv.h"
#include "logdata/log_store.h"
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

bool RequireExistingLog(CliContext& ctx, const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        Fail(ctx,
             path + ": " + (errno == ENOENT ? std::string("no such file") : std::strerror(errno)));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        Fail(ctx, path + ": not a regular file");
        return false;
    }
    if (!HasLogExtension(path)) {
        Fail(ctx, path + ": not a .flra log");
        return false;
    }
    return true;
}

}  // namespace fillora::cli
