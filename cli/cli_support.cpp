// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli_support.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <iostream>

#include "appsettings/settings_store.h"
#include "import/fillora_csv.h"
#include "platform/registry.h"

namespace fillora::cli {

// Shared helpers of the subcommands: reporting failures, making outside text fit for a terminal,
// reading the stored settings and lining up columns. Fail prints to stderr and sets the exit code
// but does not end the run, so a caller has to return by itself. LoadExistingSettings reads the
// registry straight into the settings and explains a failed read through RegistryErrorText. Pad
// relies on DisplayWidth, so tables line up by terminal columns and not by bytes.
void Fail(CliContext& ctx, const std::string& message) {
    std::cerr << "fillora-cli: " << message << '\n';
    ctx.exitCode = 1;
}

std::string TerminalText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        // The C1 controls (U+0080-U+009F, one-byte CSI among them) in UTF-8.
        if (u == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            static constexpr char kHex[] = "0123456789abcdef";
            const auto next = static_cast<unsigned char>(text[++i]);
            out += "\\u00";
            out += kHex[next >> 4];
            out += kHex[next & 15];
            continue;
        }
        // Bytes from 0x80 up take the else branch, which keeps other UTF-8 whole.
        if (u < 0x20 || u == 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

AppSettings LoadExistingSettings() {
    // Read as it stands: a command that only reads leaves no key behind.
    RegistryHive hive;
    if (const RegistryError rc = LoadRegistry(&hive, nullptr); rc != kRegOk) {
        std::cerr << "fillora-cli: note: cannot read the settings (" << RegistryErrorText(rc)
                  << "); the defaults are used\n";
        return AppSettings{};
    }
    return SettingsFromRegistry(hive);
}

// The path comes first in each message, and a code without its own case gives the path alone.
std::string RegistryErrorText(RegistryError result) {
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

CLI::Option* AddUnitOption(CLI::App& command, std::optional<std::int32_t>& unit) {
    return command
        .add_option("--unit", unit,
                    "display units: 0 km/L, 1 mpg (USA), 2 mpg (UK); default: the Unit setting")
        ->check(CLI::Range(0, 2));
}

std::string FormatShortest(double value) {
    return ShortestNumberText(value);
}

std::size_t DisplayWidth(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte give the sequence length: 0xEA >> 4 is 14, so three bytes.
        // A byte that fits no pattern counts as one, so the loop always advances.
        const std::size_t length = lead < 0x80       ? 1
                                   : lead >> 5 == 6  ? 2
                                   : lead >> 4 == 14 ? 3
                                   : lead >> 3 == 30 ? 4
                                                     : 1;
        // Width is judged by length alone: three or four bytes count as two columns, one or two
        // bytes as one.
        width += length >= 3 ? 2 : 1;
        i += length;
    }
    return width;
}

void Pad(Out& out, const std::string& text, std::size_t width, bool right) {
    // The test keeps the unsigned subtraction from wrapping; text wider than the column is written
    // whole, without blanks.
    const std::string padding(width > DisplayWidth(text) ? width - DisplayWidth(text) : 0, ' ');
    if (right)
        out << padding << text;
    else
        out << text << padding;
}

}  // namespace fillora::cli
