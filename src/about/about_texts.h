// SPDX-License-Identifier: GPL-3.0-or-later
//
// Everything the about box says, composed as plain text: the program's own
// lines and the block of facts about the machine it runs on.
#pragma once

#include <string>
#include <string_view>

namespace fillora {

// The platform identifier of the handheld system the box names "WindowsCE".
inline constexpr int kPlatformIdWindowsCe = 3;
// What this desktop build reports as its platform identifier (not the handheld's).
inline constexpr int kPlatformIdThisSystem = 0;

// Facts about the machine, read fresh each time the box opens.
struct DeviceFacts {
    bool versionKnown = false;  // the kernel's release could be read and parsed
    int platformId = kPlatformIdThisSystem;
    int majorVersion = 0;
    int minorVersion = 0;
    int buildNumber = 0;
    std::string systemName;    // the kernel's name as uname gives it ("Linux"); "" when unknown
    std::string platformText;  // the operating system's pretty name; "" when unknown
    std::string makerText;     // the machine maker and model; "" when unreadable
};

// The program's own lines: the start-up texts (title, version, copyright,
// host name) and strings 4 and 5 of the string table.
struct AboutIdentity {
    std::string title;
    std::string version;
    std::string copyright;
    std::string rights;
    std::string web;
    std::string deviceName;  // "" when the host name was not available
};

// The texts of the box, one per label.
struct AboutTexts {
    std::string title;      // 1011
    std::string version;    // 1012
    std::string copyright;  // 1013
    std::string rights;     // 1020
    std::string web;        // 1014
    std::string os;         // 1015
    std::string build;      // 1016
    std::string platform;   // 1017
    std::string maker;      // 1018
    std::string device;     // 1019
};

// The system and its version: "WindowsCE v%d.%02d" for platform 3; elsewhere
// the system as uname names it, "%s %d.%d" ("Linux 6.18"); "unknown Windows
// v%d.%02d" when neither is known.
std::string FormatOsLine(int platformId, std::string_view systemName, int major, int minor);

// Major, minor and patch level of a kernel release such as "6.1.0-18-amd64";
// false when it does not start with "major.minor".
bool ParseKernelRelease(std::string_view release, int& major, int& minor, int& build);

// PRETTY_NAME of an os-release file's text, unquoted; "" when absent.
std::string OsReleasePrettyName(std::string_view osRelease);

// "vendor product" of the parts that are not empty, each trimmed.
std::string ComposeMakerText(std::string_view vendor, std::string_view product);

// Reads the facts: the kernel through uname, the pretty name from the first
// readable os-release file, the maker from `dmiFolder` (sys_vendor and
// product_name).
DeviceFacts ReadDeviceFacts(const std::string& dmiFolder = "/sys/class/dmi/id",
                            const std::string& osReleasePath = "/etc/os-release");

// The box's texts; the OS and build lines keep their placeholders when the
// version is unknown.
AboutTexts ComposeAboutTexts(const AboutIdentity& identity, const DeviceFacts& facts);

}  // namespace fillora
