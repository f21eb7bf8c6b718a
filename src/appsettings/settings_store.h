// SPDX-License-Identifier: GPL-3.0-or-later
//
// Loading and saving AppSettings: one registry value per field below
// HKEY_CURRENT_USER\Software\Vantro\Fillora, each with a fixed type tag and
// data length (DataPath, Currency and ImportFolder: REG_SZ of the whole
// 520-byte buffer; Unit, DataLink, AutoResize, Progress, LvTotal: REG_DWORD of
// 4 bytes; the widths and the graph's scale: REG_DWORD of only 2 bytes).
#pragma once

#include <cstdint>
#include <string_view>

#include "appsettings/app_settings.h"
#include "platform/registry_file.h"

namespace fillora {

inline constexpr std::string_view kSettingsKeyPath = "Software\\Vantro\\Fillora";
inline constexpr std::uint32_t kDataPathBytes = 520;  // 260 UTF-16 units, terminator included

enum class SettingAccess { Read, Write };

// A set of AppSettings fields, one bit each in the record's order (DataPath
// is bit 0, GrphViewPt bit 12, Currency bit 13, LvTotal bit 14, ImportFolder bit 15,
// LvTotalWidth bit 16), for saving only some of them.
using SettingsFields = std::uint32_t;
inline constexpr SettingsFields kAllSettingsFields = (1u << 17) - 1;

// Whether a text field (DataPath, Currency, ImportFolder) can store `text`:
// valid UTF-8 without NUL, at most 259 UTF-16 code units. A save leaves a
// field it cannot store as it was.
bool FitsTextSetting(std::string_view text);

// The field of that name (ASCII case-blind, as the registry compares names); 0 when none.
SettingsFields SettingsFieldNamed(std::string_view name);

// The fields in which a and b differ.
SettingsFields ChangedSettingsFields(const AppSettings& a, const AppSettings& b);

// Opens (creating if need be) key path below HKEY_CURRENT_USER and reads the
// value into data[0..length) or writes length bytes of data under type; the
// result is the key's disposition (1 created, 2 opened), or 0 when the key
// could not be had or the read or write failed. A read ignores the stored
// type and fails when the value is longer than length.
int AccessSettingValue(std::string_view keyPath, std::string_view valueName, std::uint32_t type,
                       void* data, std::uint32_t length, SettingAccess access);

// Reads one value; only a result of 2 means it was read.
int ReadSettingValue(std::string_view keyPath, std::string_view valueName, void* data,
                     std::uint32_t length);

// Writes one value; same result as AccessSettingValue.
int WriteSettingValue(std::string_view keyPath, std::string_view valueName, std::uint32_t type,
                      const void* data, std::uint32_t length);

// The settings a registry already read holds: a value that is missing or too
// long for its field takes the field's default; a shorter one is accepted, the
// bytes it does not cover being zero.
AppSettings SettingsFromRegistry(const RegistryHive& hive);

enum class SettingsKey { CreateIfMissing, LeaveAsItIs };

// Fills settings from one reading of the registry (see SettingsFromRegistry);
// by default creates the key when it is missing, as the program's first run
// does; a reader that must change nothing leaves it. False when the registry
// could not be read at all (then every field has its default).
bool LoadSettings(AppSettings& settings, SettingsKey key = SettingsKey::CreateIfMissing);

// Writes `fields` of settings, as one atomic change of the registry file under
// its exclusive lock: the file is read afresh under that lock, and every value
// outside `fields` stays as it is there, also one another program has just
// written. False when something was not written (DataPath beyond 259 UTF-16
// units is never written, so a stored path is not replaced by a cut one);
// *written (may be null) tells which fields were.
bool SaveSettings(const AppSettings& settings, SettingsFields fields = kAllSettingsFields,
                  SettingsFields* written = nullptr);

// Writes the fields in which settings differs from stored, what this program
// last read from or wrote to the registry, and records in stored what was
// written: a program saves only what it changed itself, so a value set
// meanwhile with fillora-cli is not overwritten. Nothing changed: the
// registry is not touched.
bool SaveChangedSettings(const AppSettings& settings, AppSettings& stored);

}  // namespace fillora
