// Loading and saving AppSettings: one registry value per field below
// HKEY_CURRENT_USER\Software\Vantro\Fillora, each with a fixed type tag and
// data length (DataPath: REG_SZ of the whole 520-byte buffer; Unit, DataLink,
// AutoResize, Progress: REG_DWORD of 4 bytes; the widths and the graph's
// scale: REG_DWORD of only 2 bytes).
#pragma once

#include <cstdint>
#include <string_view>

#include "settings/app_settings.h"

namespace fillora {

inline constexpr std::string_view kSettingsKeyPath = "Software\\Vantro\\Fillora";
inline constexpr std::uint32_t kDataPathBytes = 520;  // 260 UTF-16 units, terminator included

enum class SettingAccess { Read, Write };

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

// Fills settings from the registry; a value that is missing, too long for its
// field or unreadable takes the field's default. A shorter one is accepted, the
// bytes it does not cover being zero.
void LoadSettings(AppSettings& settings);

// Writes every field, as one atomic change of the registry file. False when
// something was not written (DataPath beyond 259 UTF-16 units is never
// written, so a stored path is not replaced by a cut one).
bool SaveSettings(const AppSettings& settings);

}  // namespace fillora
