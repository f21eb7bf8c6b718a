// SPDX-License-Identifier: GPL-3.0-or-later
//
// Small helpers shared by the subcommands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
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
    // The most Room may be asked for at once.
    static constexpr std::size_t kRoom = std::size_t{1} << 16;

    Out() : buffer_(new char[2 * kRoom]) {}
    ~Out() { Flush(); }
    Out(const Out&) = delete;
    Out& operator=(const Out&) = delete;

    Out& operator<<(std::string_view text) {
        if (text.size() > kRoom) {
            Flush();
            std::fwrite(text.data(), 1, text.size(), stdout);
            return *this;
        }
        char* at = Room(text.size());
        std::memcpy(at, text.data(), text.size());
        Wrote(at + text.size());
        return *this;
    }
    // For writing in place: room for `bytes` (at most kRoom) more, to be
    // written from the pointer returned; Wrote takes the end of what was.
    char* Room(std::size_t bytes) {
        if (bytes > 2 * kRoom - used_) Flush();
        return buffer_.get() + used_;
    }
    void Wrote(const char* end) {
        used_ = static_cast<std::size_t>(end - buffer_.get());
        if (used_ >= kRoom) Flush();
    }
    void Flush() {
        std::fwrite(buffer_.get(), 1, used_, stdout);
        used_ = 0;
    }

private:
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};

// Terminal columns taken by UTF-8 text: Hangul syllables and other wide
// characters take two.
std::size_t DisplayWidth(std::string_view text);

// `text` padded with blanks to `width` terminal columns, on the left when
// `right` (numbers) and on the right otherwise.
void Pad(Out& out, const std::string& text, std::size_t width, bool right);

}  // namespace fillora::cli
