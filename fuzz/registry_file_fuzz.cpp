// SPDX-License-Identifier: GPL-3.0-or-later
//
// Feeds arbitrary bytes to the registry file parser. Whatever it reads, a
// damaged file included, must be written so that it reads back whole and
// equal, and the writer's text must be stable.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/registry_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fillora;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RegistryHive hive;
    ParseRegistryFile(text, &hive);  // a damaged file still gives what could be read
    const std::string written = FormatRegistryFile(hive);
    RegistryHive again;
    if (!ParseRegistryFile(written, &again) || !(again == hive)) std::abort();
    if (FormatRegistryFile(again) != written) std::abort();
    return 0;
}
