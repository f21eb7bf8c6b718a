// SPDX-License-Identifier: GPL-3.0-or-later
//
// Small helpers shared by the subcommands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "appsettings/app_settings.h"
#include "commands.h"
#include "platform/registry.h"
#include "status_words.h"

namespace fillora::cli {

// Prints "fillora-cli: <message>" as one line on stderr and marks the run failed.
void Fail(CliContext& ctx, const std::string& message);

// The user's settings as the screen would load them, but creating nothing:
// with no settings stored yet (no registry file or no key) the defaults, and
// the defaults with a note on stderr when the registry cannot be read.
AppSettings LoadExistingSettings();

// Adds --unit, the display units of the commands that show a log (show,
// export): 0 km/L, 1 mpg (USA), 2 mpg (UK). Any other number is refused, as
// nothing could show it; without the option `unit` stays empty and the
// command uses the Unit setting, as the screen does.
CLI::Option* AddUnitOption(CLI::App& command, std::optional<std::int32_t>& unit);

// Why a registry call failed, for a message: the file's name and the reason.
std::string RegistryErrorText(RegistryError result);

// `text` fit for a terminal: control characters (ESC, BEL, line breaks, tabs,
// DEL) written as \x1b and the like, C1 controls as \u009b, so an outside name cannot move the
// cursor or retitle the window. Everything else, UTF-8 included, stays.
std::string TerminalText(std::string_view text);

// The shortest text that reads back as the same double ("12345.6", "0.1", "1e+300").
std::string FormatShortest(double value);

// Output collected in large pieces: a million-row table should not cost a
// million small writes.
class Out {
public:
    ~Out() { Flush(); }
    Out& operator<<(std::string_view text) {
        buffer_.append(text);
        if (buffer_.size() > (1u << 16)) Flush();
        return *this;
    }
    void Flush() {
        std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
        buffer_.clear();
    }
    // For writing in place: append to Text(), then call Written().
    std::string& Text() { return buffer_; }
    void Written() {
        if (buffer_.size() > (1u << 16)) Flush();
    }

private:
    std::string buffer_;
};

// Terminal columns taken by UTF-8 text: Hangul syllables and other wide
// characters take two.
std::size_t DisplayWidth(std::string_view text);

// `text` padded with blanks to `width` terminal columns, on the left when
// `right` (numbers) and on the right otherwise.
void Pad(Out& out, const std::string& text, std::size_t width, bool right);

}  // namespace fillora::cli
