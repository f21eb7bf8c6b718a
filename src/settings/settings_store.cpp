/*
 * Moves the settings record between memory and the registry, one value per field. Loading and
 * saving both end in AccessSettingValue, which opens the key, does one read or write and closes it
 * again, so no key handle is kept between calls. Numbers travel as fixed-size little-endian byte
 * arrays, independent of the host's byte order, and the path travels as UTF-16 bytes. A load
 * settles each field by itself, while a save goes on past a failed field and reports one combined
 * result.
 */
#include "settings/settings_store.h"

#include <array>
#include <vector>
#include <string>

#include "platform/registry.h"
#include "platform/utf16.h"

namespace fillora {
namespace {

// The low N bytes of v, little-endian.
template <std::size_t N>
std::array<std::uint8_t, N> LittleEndian(std::uint32_t v) {
    std::array<std::uint8_t, N> b{};
    for (std::size_t i = 0; i < N; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    return b;
}

// Reads a number of N bytes; false unless the read found the key there (2).
template <std::size_t N>
bool ReadNumber(std::string_view name, std::uint32_t* out) {
    std::array<std::uint8_t, N> b{};  // bytes a shorter value does not cover stay zero
    // Both 0 (failure) and 1 (this very call created the key) count as not read, and *out is then
    // left untouched.
    if (ReadSettingValue(kSettingsKeyPath, name, b.data(), N) != kRegOpenedExistingKey)
        return false;
    std::uint32_t v = 0;
    // The bytes E8 03 with N = 2 give 0xE8 | 0x03 << 8 = 1000. The cast comes before the shift so
    // that a high top byte is not shifted into the sign bit of an int.
    for (std::size_t i = 0; i < N; ++i) v |= static_cast<std::uint32_t>(b[i]) << (8 * i);
    *out = v;
    return true;
}

void Load16(std::string_view name, std::uint16_t& field, std::uint16_t fallback) {
    std::uint32_t v;
    // v is assigned only when ReadNumber returns true, and only then is it looked at. The
    // narrowing loses nothing, since two bytes fill at most 16 bits.
    field = ReadNumber<2>(name, &v) ? static_cast<std::uint16_t>(v) : fallback;
}

void Load32(std::string_view name, std::uint32_t& field, std::uint32_t fallback) {
    std::uint32_t v;
    field = ReadNumber<4>(name, &v) ? v : fallback;
}

// The path up to its terminator; "" when the buffer holds no terminated,
// well-formed text (a 260-unit path would have no room for its terminator).
std::string DecodeDataPath(const std::array<std::uint8_t, kDataPathBytes>& buf) {
    std::size_t end;
    const std::u16string text = FromUtf16LeBytes(buf.data(), buf.size(), &end);
    // An unterminated value gives an empty path, not the default: LoadSettings takes the default
    // only when the read itself fails.
    if (end == std::string::npos) return {};
    return Utf16ToUtf8(text).value_or(std::string());
}

// The length of two bytes must match what Load16 asks for; a longer stored value would fail to
// load and turn into the fallback.
bool Write16(std::string_view name, std::uint16_t v) {
    const auto b = LittleEndian<2>(v);
    return WriteSettingValue(kSettingsKeyPath, name, kRegDword, b.data(), 2) != 0;
}

bool Write32(std::string_view name, std::uint32_t v) {
    const auto b = LittleEndian<4>(v);
    return WriteSettingValue(kSettingsKeyPath, name, kRegDword, b.data(), 4) != 0;
}

}  // namespace

int AccessSettingValue(std::string_view keyPath, std::string_view valueName, std::uint32_t type,
                       void* data, std::uint32_t length, SettingAccess access) {
    RegistryKey key;
    int disposition = 0;
    if (CreateRegistryKey(RegistryRoot::CurrentUser, keyPath, &key, &disposition) != kRegOk)
        return 0;
    long rc;
    if (access == SettingAccess::Read) {
        // The capacity goes in through a local copy and whatever the query leaves there is
        // dropped, so callers cannot tell a short value from a full one. That is why they zero
        // their buffers first.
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

void LoadSettings(AppSettings& settings) {
    const AppSettings defaults;
    settings = AppSettings{};

    std::array<std::uint8_t, kDataPathBytes> path{};
    settings.DataPath = ReadSettingValue(kSettingsKeyPath, "DataPath", path.data(),
                                         kDataPathBytes) == kRegOpenedExistingKey
                            ? DecodeDataPath(path)
                            : defaults.DataPath;
    std::uint32_t unit;
    // Unit is signed in memory but is stored as its 32-bit pattern: -1 is written as FF FF FF FF
    // and comes back as -1.
    settings.Unit = ReadNumber<4>("Unit", &unit) ? static_cast<std::int32_t>(unit) : defaults.Unit;
    Load16("LvDate", settings.LvDate, defaults.LvDate);
    Load16("LvOdo", settings.LvOdo, defaults.LvOdo);
    Load16("LvTrip", settings.LvTrip, defaults.LvTrip);
    Load16("LvCharge", settings.LvCharge, defaults.LvCharge);
    Load16("LvMileage", settings.LvMileage, defaults.LvMileage);
    Load32("Progress", settings.Progress, defaults.Progress);
    Load32("DataLink", settings.DataLink, defaults.DataLink);
    Load32("AutoResize", settings.AutoResize, defaults.AutoResize);
    Load16("GrphUpper", settings.GrphUpper, defaults.GrphUpper);
    Load16("GrphLower", settings.GrphLower, defaults.GrphLower);
    Load16("GrphViewPt", settings.GrphViewPt, defaults.GrphViewPt);
}

bool SaveSettings(const AppSettings& s) {
    // One atomic rewrite for the whole record: a reader never sees half a save,
    // and a save costs one sync instead of thirteen.
    RegistryBatch batch;
    // The &= below does not short-circuit, so the remaining fields are still written after one has
    // failed.
    bool ok = true;

    const auto path = Utf8ToUtf16(s.DataPath);
    // kDataPathBytes / 2 is 260 units, so at most 259 pass and one is left for the terminator. An
    // embedded zero is refused because a load would end the path there.
    if (path && path->size() < kDataPathBytes / 2 && path->find(u'\0') == std::u16string::npos) {
        // The whole buffer: the path, its terminator and zeros after it.
        std::vector<std::uint8_t> buf = ToUtf16LeBytes(*path);
        buf.resize(kDataPathBytes, 0);
        ok &= WriteSettingValue(kSettingsKeyPath, "DataPath", kRegSz, buf.data(), kDataPathBytes) !=
              0;
    } else {
        ok = false;
    }
    ok &= Write32("Unit", static_cast<std::uint32_t>(s.Unit));
    ok &= Write16("LvDate", s.LvDate);
    ok &= Write16("LvOdo", s.LvOdo);
    ok &= Write16("LvTrip", s.LvTrip);
    ok &= Write16("LvCharge", s.LvCharge);
    ok &= Write16("LvMileage", s.LvMileage);
    ok &= Write32("DataLink", s.DataLink);
    ok &= Write32("AutoResize", s.AutoResize);
    ok &= Write32("Progress", s.Progress);
    ok &= Write16("GrphUpper", s.GrphUpper);
    ok &= Write16("GrphLower", s.GrphLower);
    ok &= Write16("GrphViewPt", s.GrphViewPt);
    // Commit stands first so that it runs even when ok is already false; the fields that could be
    // written are then still committed.
    return batch.Commit() == kRegOk && ok;
}

}  // namespace fillora
