// SPDX-License-Identifier: GPL-3.0-or-later

#include "about/about_texts.h"

#include <sys/utsname.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace fillora {

namespace {

// Returns a view into the caller's text, so that text must outlive the result. For " ab\n", first
// is 1 and last is 2, giving the two characters "ab".
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of nothing but whitespace ends here; substr would throw with npos as its start.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Reads a small text file whole; "" when it cannot be read.
std::string ReadSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string text;
    // Reads at most 4096 bytes; the rest of a longer file is ignored.
    text.resize(4096);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A shorter file sets the stream's fail state, which is expected here: gcount still tells how
    // many bytes arrived, and the unused tail is cut off.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// Leading decimal number of `text` from `pos`; advances `pos` past it.
bool TakeNumber(std::string_view text, std::size_t& pos, int& value) {
    const char* begin = text.data() + pos;
    // from_chars needs no terminating zero and skips no leading spaces. On failure, a number too
    // large for int included, `value` and `pos` stay as they were.
    const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
    if (ec != std::errc() || end == begin) return false;
    pos += static_cast<std::size_t>(end - begin);
    return true;
}

}  // namespace

// Platform 0 with "Linux", 6 and 18 gives "Linux 6.18"; platform 3 with 5 and 2 gives "WindowsCE
// v5.02", the minor number padded to two digits.
std::string FormatOsLine(int platformId, std::string_view systemName, int major, int minor) {
    char line[160];
    if (platformId != kPlatformIdWindowsCe && !systemName.empty()) {
        // A string_view need not end in a zero, so the precision limits how much is read. snprintf
        // cuts a line that would not fit the buffer.
        std::snprintf(line, sizeof line, "%.*s %d.%d", static_cast<int>(systemName.size()),
                      systemName.data(), major, minor);
    } else {
        const char* name = platformId == kPlatformIdWindowsCe ? "WindowsCE" : "unknown Windows";
        std::snprintf(line, sizeof line, "%s v%d.%02d", name, major, minor);
    }
    return line;
}

// For "6.1.12-x" the numbers 6, 1 and 12 are taken in turn and the rest is ignored. The results go
// through locals, so the caller's values are untouched when this returns false.
bool ParseKernelRelease(std::string_view release, int& major, int& minor, int& build) {
    std::size_t pos = 0;
    int ma = 0, mi = 0, pa = 0;
    if (!TakeNumber(release, pos, ma) || pos >= release.size() || release[pos] != '.') return false;
    ++pos;
    if (!TakeNumber(release, pos, mi)) return false;
    // The patch level is the build; a release without one ("6.1-rc2") builds 0.
    if (pos < release.size() && release[pos] == '.') {
        ++pos;
        if (!TakeNumber(release, pos, pa)) pa = 0;
    }
    major = ma;
    minor = mi;
    build = pa;
    return true;
}

std::string OsReleasePrettyName(std::string_view osRelease) {
    std::size_t start = 0;
    while (start < osRelease.size()) {
        std::size_t end = osRelease.find('\n', start);
        // The last line may lack a newline; `start` then moves past the end and the loop stops.
        if (end == std::string_view::npos) end = osRelease.size();
        const std::string_view line = Trim(osRelease.substr(start, end - start));
        start = end + 1;
        constexpr std::string_view key = "PRETTY_NAME=";
        if (line.substr(0, key.size()) != key) continue;
        std::string_view value = line.substr(key.size());
        // The length check keeps a lone quote from counting as both the opening and the closing
        // one.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        std::string text;
        for (std::size_t i = 0; i < value.size(); ++i) {
            // Drops the backslash and keeps the character after it, so \" becomes a plain quote. A
            // backslash at the very end has nothing to escape and stays.
            if (value[i] == '\\' && i + 1 < value.size()) ++i;  // shell-style escapes
            text += value[i];
        }
        return text;
    }
    return {};
}

std::string ComposeMakerText(std::string_view vendor, std::string_view product) {
    const std::string_view v = Trim(vendor), p = Trim(product);
    if (v.empty()) return std::string(p);
    if (p.empty()) return std::string(v);
    return std::string(v) + " " + std::string(p);
}

// Each source may fail on its own and leaves its fields at their defaults. platformId is not set
// here, so it stays kPlatformIdThisSystem.
DeviceFacts ReadDeviceFacts(const std::string& dmiFolder, const std::string& osReleasePath) {
    DeviceFacts facts;
    utsname names{};
    if (uname(&names) == 0) {
        facts.systemName = names.sysname;
        facts.versionKnown = ParseKernelRelease(names.release, facts.majorVersion,
                                                facts.minorVersion, facts.buildNumber);
    }
    std::string osRelease = ReadSmallFile(osReleasePath);
    // The fallback is also used when the first file exists but is empty.
    if (osRelease.empty()) osRelease = ReadSmallFile("/usr/lib/os-release");
    facts.platformText = OsReleasePrettyName(osRelease);
    facts.makerText = ComposeMakerText(ReadSmallFile(dmiFolder + "/sys_vendor"),
                                       ReadSmallFile(dmiFolder + "/product_name"));
    return facts;
}

AboutTexts ComposeAboutTexts(const AboutIdentity& identity, const DeviceFacts& facts) {
    AboutTexts texts;
    texts.title = identity.title;
    texts.version = identity.version;
    texts.copyright = identity.copyright;
    texts.rights = identity.rights;
    texts.web = identity.web;
    // Both placeholders stay unless the release was parsed, even if uname did give a system name.
    texts.os = "(OS Version)";
    texts.build = "(Build Number)";
    if (facts.versionKnown) {
        texts.os = FormatOsLine(facts.platformId, facts.systemName, facts.majorVersion,
                                facts.minorVersion);
        texts.build = std::to_string(facts.buildNumber);
    }
    texts.platform = facts.platformText;
    texts.maker = facts.makerText;
    texts.device = identity.deviceName;
    return texts;
}

}  // namespace fillora
