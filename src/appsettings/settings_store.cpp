// SPDX-License-Identifier: GPL-3.0-or-later

#include "appsettings/settings_store.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/utf16.h"

namespace fillora {
namespace {

// Calls fn(bit, name, member) for every field, in the order they are saved.
template <class Fn>
void ForEachField(Fn&& fn) {
    SettingsFields bit = 1;
    const auto field = [&](std::string_view name, auto member) {
        fn(bit, name, member);
        bit <<= 1;
    };
    field("DataPath", &AppSettings::dataPath);
    field("Unit", &AppSettings::unit);
    field("LvDate", &AppSettings::dateColumnWidth);
    field("LvOdo", &AppSettings::odometerColumnWidth);
    field("LvTrip", &AppSettings::tripColumnWidth);
    field("LvCharge", &AppSettings::fuelColumnWidth);
    field("LvMileage", &AppSettings::economyColumnWidth);
    field("DataLink", &AppSettings::fileAssociation);
    field("AutoResize", &AppSettings::autoSizeColumns);
    field("Progress", &AppSettings::showProgress);
    field("GrphUpper", &AppSettings::graphUpper);
    field("GrphLower", &AppSettings::graphLower);
    field("GrphViewPt", &AppSettings::graphPoints);
    field("Currency", &AppSettings::currency);
    field("LvTotal", &AppSettings::showTotalColumn);
    field("ImportFolder", &AppSettings::importFolder);
    field("LvTotalWidth", &AppSettings::totalColumnWidth);
}

// Each field's type tag and data length: the whole path buffer under REG_SZ
// (the currency's text likewise),
// numbers under REG_DWORD with the bytes of their own width.
std::uint32_t TypeOf(const std::string&) {
    return kRegSz;
}
template <class T>
std::uint32_t TypeOf(const T&) {
    return kRegDword;
}
std::size_t BytesOf(const std::string&) {
    return kDataPathBytes;
}
template <class T>
std::size_t BytesOf(const T&) {
    return sizeof(T);
}

// The stored form: the path, its terminator and zeros to the end of the
// buffer; nothing when the path does not fit.
std::optional<std::vector<std::uint8_t>> Encode(const std::string& path) {
    if (!FitsTextSetting(path)) return std::nullopt;
    std::vector<std::uint8_t> buf = ToUtf16LeBytes(*Utf8ToUtf16(path));
    buf.resize(kDataPathBytes, 0);
    return buf;
}

// A number: its own width in bytes, little-endian.
template <class T>
std::optional<std::vector<std::uint8_t>> Encode(T value) {
    const auto v = static_cast<std::uint32_t>(value);
    std::vector<std::uint8_t> b(sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    return b;
}

// The path up to its terminator; "" when the buffer holds no terminated,
// well-formed text (a 260-unit path would have no room for its terminator).
void Decode(const std::vector<std::uint8_t>& buf, std::string& path) {
    std::size_t end;
    const std::u16string text = FromUtf16LeBytes(buf.data(), buf.size(), &end);
    path = end == std::string::npos ? std::string() : Utf16ToUtf8(text).value_or(std::string());
}

template <class T>
void Decode(const std::vector<std::uint8_t>& buf, T& number) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::uint32_t>(buf[i]) << (8 * i);
    number = static_cast<T>(v);
}

void CopyFields(const AppSettings& from, AppSettings& to, SettingsFields fields) {
    ForEachField([&](SettingsFields bit, std::string_view, auto member) {
        if (fields & bit) to.*member = from.*member;
    });
}

}  // namespace

bool FitsTextSetting(std::string_view text) {
    const auto units = Utf8ToUtf16(text);
    return units && units->size() < kDataPathBytes / 2 &&
           units->find(u'\0') == std::u16string::npos;
}

SettingsFields SettingsFieldNamed(std::string_view name) {
    SettingsFields found = 0;
    ForEachField([&](SettingsFields bit, std::string_view field, auto) {
        if (RegistryNameEqual(field, name)) found = bit;
    });
    return found;
}

SettingsFields ChangedSettingsFields(const AppSettings& a, const AppSettings& b) {
    SettingsFields changed = 0;
    ForEachField([&](SettingsFields bit, std::string_view, auto member) {
        if (!(a.*member == b.*member)) changed |= bit;
    });
    return changed;
}

int AccessSettingValue(std::string_view keyPath, std::string_view valueName, std::uint32_t type,
                       void* data, std::uint32_t length, SettingAccess access) {
    RegistryKey key;
    int disposition = 0;
    if (CreateRegistryKey(RegistryRoot::CurrentUser, keyPath, &key, &disposition) != kRegOk)
        return 0;
    RegistryError rc;
    if (access == SettingAccess::Read) {
        std::uint32_t size = length;
        rc = QueryRegistryValue(key, valueName, nullptr, data, &size);
    } else {
        rc = SetRegistryValue(key, valueName, type, data, length);
    }
    CloseRegistryKey(&key);
    return rc == kRegOk ? disposition : 0;
}

int ReadSettingValue(std::string_view keyPath, std::string_view valueName, void* data,
                     std::uint32_t length) {
    return AccessSettingValue(keyPath, valueName, kRegNone, data, length, SettingAccess::Read);
}

int WriteSettingValue(std::string_view keyPath, std::string_view valueName, std::uint32_t type,
                      const void* data, std::uint32_t length) {
    // The caller's data is only read; the common body takes it untyped.
    return AccessSettingValue(keyPath, valueName, type, const_cast<void*>(data), length,
                              SettingAccess::Write);
}

AppSettings SettingsFromRegistry(const RegistryHive& hive) {
    AppSettings settings;  // the defaults
    const RegistryKeyNode* key = FindRegistryKey(hive.currentUser, kSettingsKeyPath);
    if (!key) return settings;
    ForEachField([&](SettingsFields, std::string_view name, auto member) {
        const RegistryValue* value = FindRegistryValue(*key, name);
        const std::size_t bytes = BytesOf(settings.*member);
        if (!value || value->data.size() > bytes) return;  // missing or too long: the default
        std::vector<std::uint8_t> buf(bytes, 0);  // bytes a shorter value does not cover stay zero
        std::copy(value->data.begin(), value->data.end(), buf.begin());
        Decode(buf, settings.*member);
    });
    // A unit the program does not know would label the economy with a unit it
    // never converted to: it reads as the default, as a missing one does.
    if (settings.unit < 0 || settings.unit > 2) settings.unit = AppSettings{}.unit;
    return settings;
}

bool LoadSettings(AppSettings& settings, SettingsKey key) {
    // One reading of the file for the whole record, however large the file.
    RegistryHive hive;
    if (LoadRegistry(&hive, nullptr) != kRegOk) {
        settings = AppSettings{};
        return false;
    }
    settings = SettingsFromRegistry(hive);
    if (key == SettingsKey::CreateIfMissing &&
        !FindRegistryKey(hive.currentUser, kSettingsKeyPath)) {
        RegistryKey created;
        if (CreateRegistryKey(RegistryRoot::CurrentUser, kSettingsKeyPath, &created, nullptr) ==
            kRegOk)
            CloseRegistryKey(&created);
    }
    return true;
}

bool SaveSettings(const AppSettings& settings, SettingsFields fields, SettingsFields* written) {
    if (written) *written = 0;
    if ((fields & kAllSettingsFields) == 0) return true;
    // One atomic rewrite for all of them: a reader never sees half a save, and
    // a save costs one sync instead of thirteen.
    RegistryBatch batch;
    if (batch.Opened() != kRegOk) return false;
    bool ok = true;
    SettingsFields done = 0;
    ForEachField([&](SettingsFields bit, std::string_view name, auto member) {
        if (!(fields & bit)) return;
        const auto bytes = Encode(settings.*member);
        if (!bytes ||
            WriteSettingValue(kSettingsKeyPath, name, TypeOf(settings.*member), bytes->data(),
                              static_cast<std::uint32_t>(bytes->size())) == 0) {
            ok = false;
            return;
        }
        done |= bit;
    });
    if (batch.Commit() != kRegOk) return false;
    if (written) *written = done;
    return ok;
}

bool SaveChangedSettings(const AppSettings& settings, AppSettings& stored) {
    const SettingsFields changed = ChangedSettingsFields(settings, stored);
    if (changed == 0) return true;
    SettingsFields written = 0;
    const bool ok = SaveSettings(settings, changed, &written);
    CopyFields(settings, stored, written);
    return ok;
}

}  // namespace fillora
