// SPDX-License-Identifier: GPL-3.0-or-later

#include "locale_dates.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstddef>

namespace fillora::cli {
namespace {

using ShortDateFunction = std::size_t (*)(int, int, int, char*, std::size_t);

// The folder of the running fillora-cli, with its final '/'.
std::string ProgramFolder() {
    // readlink writes no terminating null, so the string below is built from the returned length.
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    const std::string program(path, static_cast<std::size_t>(length));
    const std::size_t slash = program.rfind('/');
    // The slash stays so that a relative name can be appended directly: "/usr/bin/fillora-cli"
    // gives "/usr/bin/".
    return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
}

ShortDateFunction LoadShortDate(std::string& error) {
    const std::string folder = ProgramFolder();
    if (folder.empty()) {
        error = "cannot find fillora-cli's own folder";
        return nullptr;
    }
    // Installed: the private library folder, as the build placed it relative
    // to the program's; in the build tree: beside the program.
    for (const char* relative : {FILLORA_LOCALE_DATES_FROM_BIN, "fillora-locale-dates.so"}) {
        const std::string path = folder + relative;
        // Only a missing file moves the search on; one that exists but fails to load ends it, so
        // that its own error is reported.
        if (::access(path.c_str(), F_OK) != 0) continue;
        // The handle is not closed on success, because the returned function lives in the library.
        void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            // Reading dlerror clears it, so its one result is kept for both the test and the
            // message.
            const char* why = ::dlerror();
            error = why ? why : "cannot load " + path;
            return nullptr;
        }
        if (void* symbol = ::dlsym(library, "fillora_locale_short_date"))
            return reinterpret_cast<ShortDateFunction>(symbol);
        error = path + " has no locale dates";
        return nullptr;
    }
    error = "fillora-locale-dates.so is not installed beside fillora-cli";
    return nullptr;
}

}  // namespace

DateFormatter LocaleDateFormatter(std::string& error) {
    // Declared before shortDate, whose one-time initializer writes to it. Later calls repeat the
    // stored outcome without another load.
    static std::string loadError;
    static const ShortDateFunction shortDate = LoadShortDate(loadError);
    if (!shortDate) {
        error = loadError;
        return {};
    }
    return [](int year, int month, int day) {
        char text[128];
        const std::size_t length = shortDate(year, month, day, text, sizeof text);
        // The library returns the length of the whole text even when it exceeds the buffer: 128
        // bytes still fit, while 200 take a second call with a string of exactly 200.
        if (length <= sizeof text) return std::string(text, length);
        std::string longer(length, '\0');
        shortDate(year, month, day, longer.data(), longer.size());
        return longer;
    };
}

}  // namespace fillora::cli
