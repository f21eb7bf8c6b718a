#include "cli_support.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <iostream>

#include "logdata/log_store.h"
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
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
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
