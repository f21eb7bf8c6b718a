// SPDX-License-Identifier: GPL-3.0-or-later

#include "appsettings/settings_store.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/registry.h"
#include "support/private_registry.h"

namespace fillora {
namespace {

using test::PrivateRegistry;

// A value as it lies in the registry, type tag and raw bytes, before LoadSettings fits it to a
// field.
struct Stored {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
};

// Asks twice: the first query has no buffer and yields only the length, which sizes the buffer for
// the second. The checks are EXPECT because ASSERT cannot be used in a function that returns a
// value.
Stored StoredValue(std::string_view name) {
    RegistryKey key;
    EXPECT_EQ(OpenRegistryKey(RegistryRoot::CurrentUser, kSettingsKeyPath, &key), kRegOk);
    Stored s;
    std::uint32_t length = 0;
    EXPECT_EQ(QueryRegistryValue(key, name, nullptr, nullptr, &length), kRegOk) << name;
    s.data.resize(length);
    EXPECT_EQ(QueryRegistryValue(key, name, &s.type, s.data.data(), &length), kRegOk);
    return s;
}

// Writes raw bytes past SaveSettings, so a test can store lengths and types that saving would not
// produce. The write returns 0 on failure and otherwise tells whether the key was new.
void Store(std::string_view name, std::uint32_t type, std::vector<std::uint8_t> data) {
    ASSERT_NE(WriteSettingValue(kSettingsKeyPath, name, type, data.data(),
                                static_cast<std::uint32_t>(data.size())),
              0);
}

// Each field differs from its default, so a field that is skipped in saving or loading shows up in
// a comparison. The check against kAllSettingsFields relies on this too: a new field needs an
// unusual value here.
AppSettings Unusual() {
    AppSettings s;
    // Spaces, quotes and Korean letters have to survive the quoted text form of the registry file.
    s.dataPath = "/home/민수/My Documents/내 차 \"2\".flra";
    s.unit = 2;
    s.dateColumnWidth = 0;
    // The largest value a 16-bit width can hold.
    s.odometerColumnWidth = 65535;
    s.tripColumnWidth = 1;
    s.fuelColumnWidth = 85;
    s.economyColumnWidth = 70;
    s.fileAssociation = 1;
    s.autoSizeColumns = 0;
    s.showProgress = 0;
    s.graphUpper = 100;
    s.graphLower = 99;
    s.graphPoints = 5;
    s.currency = "EUR";
    s.showTotalColumn = 1;
    s.importFolder = "/home/민수/내보내기";
    s.totalColumnWidth = 90;
    return s;
}

TEST(SettingsStore, firstRunCreatesTheKeyAndTakesEveryDefault) {
    PrivateRegistry reg;
    // Starts from unusual values, so loading has to overwrite each field with its default and
    // cannot pass by leaving the struct alone.
    AppSettings s = Unusual();
    LoadSettings(s);
    // Filled by position, so the values must follow the order in which AppSettings declares its
    // fields.
    const AppSettings expected{"", 0, 60, 60, 40, 50, 60, 0, 1, 1, 12, 0, 24, "", 0, "", 0};
    EXPECT_EQ(s, expected);
    RegistryKey key;
    EXPECT_EQ(OpenRegistryKey(RegistryRoot::CurrentUser, "Software\\Vantro\\Fillora", &key),
              kRegOk);
}

TEST(SettingsStore, accessReportsTheDisposition_andZeroOnFailure) {
    PrivateRegistry reg;
    std::uint8_t buf[4] = {};
    // This read creates the key although it returns 0, which is why the first write below reports
    // an existing key and not a new one.
    EXPECT_EQ(ReadSettingValue(kSettingsKeyPath, "Unit", buf, 4), 0)
        << "created, but nothing to read";
    const std::uint8_t one[4] = {1, 0, 0, 0};
    EXPECT_EQ(WriteSettingValue(kSettingsKeyPath, "Unit", kRegDword, one, 4),
              kRegOpenedExistingKey);
    EXPECT_EQ(ReadSettingValue(kSettingsKeyPath, "Unit", buf, 4), kRegOpenedExistingKey);
    EXPECT_EQ(buf[0], 1);
    EXPECT_EQ(ReadSettingValue(kSettingsKeyPath, "Unit", buf, 3), 0) << "too long for the buffer";
    EXPECT_EQ(WriteSettingValue("Software\\Other", "x", kRegDword, one, 4), kRegCreatedNewKey);
    // The doubled backslash leaves an empty name in the middle of the path, and the write refuses
    // it.
    EXPECT_EQ(WriteSettingValue("bad\\\\path", "x", kRegDword, one, 4), 0);
}

TEST(SettingsStore, valuesOfOtherLengthsThanTheirFields) {
    PrivateRegistry reg;
    Store("LvDate", kRegDword, {0x50, 0, 0, 0});       // 4 bytes: too long, the default stays
    Store("Unit", kRegDword, {0x02, 0x00});            // 2 bytes: accepted, upper bytes 0
    Store("DataLink", kRegDword, {0x01});              // 1 byte
    Store("GrphUpper", kRegBinary, {0x30, 0x00});      // the stored type is not looked at
    Store("LvOdo", kRegDword, {});                     // empty: read, all zero
    // 520 bytes are 260 UTF-16 units, the whole path buffer. With no zero among them the path is
    // not taken, and dataPath stays empty.
    std::vector<std::uint8_t> unterminated(520, 'a');  // no room for a terminator
    Store("DataPath", kRegSz, unterminated);
    AppSettings s;
    LoadSettings(s);
    EXPECT_EQ(s.dateColumnWidth, 60);
    EXPECT_EQ(s.unit, 2);
    EXPECT_EQ(s.fileAssociation, 1u);
    EXPECT_EQ(s.graphUpper, 0x30);
    EXPECT_EQ(s.odometerColumnWidth, 0);
    EXPECT_EQ(s.dataPath, "");

    // Two bytes in a four-byte field: the missing upper bytes count as 0, so this reads as 65535
    // and not as -1.
    Store("AutoResize", kRegDword, {0xff, 0xff});
    Store("DataPath", kRegSz,
          {'/', 0, 'x', 0});  // short and unterminated: the zeros after it end it
    LoadSettings(s);
    EXPECT_EQ(s.autoSizeColumns, 65535u);
    EXPECT_EQ(s.dataPath, "/x");
}

TEST(SettingsStore, saveWritesEveryValueWithItsTagAndLength) {
    PrivateRegistry reg;
    // The second pass saves over the first, and the checks after the loop look at what it left
    // behind.
    for (const std::string path : {"", "/a.flra"}) {
        AppSettings s;
        s.dataPath = path;
        ASSERT_TRUE(SaveSettings(s));
        const Stored dataPath = StoredValue("DataPath");
        EXPECT_EQ(dataPath.type, kRegSz);
        ASSERT_EQ(dataPath.data.size(), 520u);
        // The path is ASCII, so each character takes two bytes and the terminator follows at twice
        // its length: byte 14 for the seven characters of "/a.flra".
        EXPECT_EQ(dataPath.data[2 * path.size()], 0);
        for (const char* name : {"Currency", "ImportFolder"}) {
            const Stored v = StoredValue(name);
            EXPECT_EQ(v.type, kRegSz) << name;
            EXPECT_EQ(v.data.size(), 520u) << name;
        }
        for (const char* name : {"LvDate", "LvOdo", "LvTrip", "LvCharge", "LvMileage", "GrphUpper",
                                 "GrphLower", "GrphViewPt", "LvTotalWidth"}) {
            // The 16-bit fields carry the DWORD tag but only two bytes of data.
            const Stored v = StoredValue(name);
            EXPECT_EQ(v.type, kRegDword) << name;
            EXPECT_EQ(v.data.size(), 2u) << name;
        }
        for (const char* name : {"Unit", "DataLink", "AutoResize", "Progress", "LvTotal"}) {
            const Stored v = StoredValue(name);
            EXPECT_EQ(v.type, kRegDword) << name;
            EXPECT_EQ(v.data.size(), 4u) << name;
        }
    }
    // The default width 60 is 0x3c, low byte first.
    EXPECT_EQ(StoredValue("LvDate").data, (std::vector<std::uint8_t>{0x3c, 0x00}));
    // The text form shows both oddities: a string notes its full 520 bytes beside the short text,
    // and a DWORD of two bytes is written as hex(4) because the dword form stands for four.
    const std::string text = reg.Text();
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Vantro\\Fillora]\n"
                        "\"DataPath\"=\"/a.flra\" ; size=520\n"
                        "\"Unit\"=dword:00000000\n"
                        "\"LvDate\"=hex(4):3c,00\n"),
              std::string::npos)
        << text;
}

TEST(SettingsStore, savedThenLoadedIsEqualFieldForField) {
    PrivateRegistry reg;
    // The defaults go second, so they have to replace each unusual value already stored.
    for (AppSettings s : {Unusual(), AppSettings{}}) {
        ASSERT_TRUE(SaveSettings(s));
        AppSettings back;
        LoadSettings(back);
        EXPECT_EQ(back, s);
    }
    AppSettings longest;
    // One slash, 257 letters and one Korean syllable make 259 units, and the terminator fills the
    // 260th. In UTF-8 the syllable takes three bytes, so a limit counted in bytes would wrongly
    // refuse this path.
    longest.dataPath = "/" + std::string(257, 'p') + "\xED\x95\x9C";  // 259 UTF-16 units
    ASSERT_TRUE(SaveSettings(longest));
    AppSettings back;
    LoadSettings(back);
    EXPECT_EQ(back, longest);
}

TEST(SettingsStore, aPathBeyondTheBufferIsNeverStoredCut) {
    PrivateRegistry reg;
    AppSettings s;
    s.dataPath = "/kept.flra";
    ASSERT_TRUE(SaveSettings(s));
    s.dataPath = "/" + std::string(259, 'p');  // 260 units: no room for the terminator
    s.unit = 1;
    // False reports the path that was left out; it does not mean that nothing was written.
    EXPECT_FALSE(SaveSettings(s));
    AppSettings back;
    LoadSettings(back);
    EXPECT_EQ(back.dataPath, "/kept.flra");
    EXPECT_EQ(back.unit, 1) << "the other values are still saved";
}

TEST(SettingsStore, aLineThatCannotBeReadCostsOnlyThatValue_andLoadingWritesNothing) {
    PrivateRegistry reg;
    AppSettings stored = Unusual();
    ASSERT_TRUE(SaveSettings(stored));
    std::string text = reg.Text();
    const std::string unitLine = "\"Unit\"=dword:00000002\n";
    // Has to hold before the replacement, since std::string::replace throws when given npos as its
    // position.
    ASSERT_NE(text.find(unitLine), std::string::npos);
    text.replace(text.find(unitLine), unitLine.size(), "\"Unit\"=dword:0000000Z\n");  // a typo
    reg.SetText(text);

    AppSettings s;
    // A damaged line does not make the load as a whole fail.
    EXPECT_TRUE(LoadSettings(s));
    AppSettings expected = Unusual();
    expected.unit = AppSettings{}.unit;  // only the value on the damaged line takes its default
    EXPECT_EQ(s, expected);
    EXPECT_EQ(reg.Text(), text) << "loading rewrites nothing";
    EXPECT_TRUE(reg.DamagedCopies().empty());
}

TEST(SettingsStore, savingSomeFieldsLeavesEveryOtherValueAsStored) {
    PrivateRegistry reg;
    ASSERT_TRUE(SaveSettings(Unusual()));
    AppSettings mine;  // the defaults, of which only two fields are to be written
    mine.tripColumnWidth = 77;
    mine.dataPath = "/mine.flra";
    SettingsFields written = 0;
    // The lookup ignores case, so "lvtrip" finds LvTrip. Each name yields one bit, and the bits
    // are joined to choose several fields.
    const SettingsFields fields = SettingsFieldNamed("lvtrip") | SettingsFieldNamed("DataPath");
    ASSERT_TRUE(SaveSettings(mine, fields, &written));
    EXPECT_EQ(written, fields);
    AppSettings back;
    LoadSettings(back);
    AppSettings expected = Unusual();
    expected.tripColumnWidth = 77;
    expected.dataPath = "/mine.flra";
    EXPECT_EQ(back, expected);

    // An unknown name gives an empty set. The bits follow the field order of AppSettings, from
    // dataPath at bit 0 to graphPoints at bit 12.
    EXPECT_EQ(SettingsFieldNamed("Colour"), 0u);
    EXPECT_EQ(SettingsFieldNamed("DataPath"), 1u);
    EXPECT_EQ(SettingsFieldNamed("GrphViewPt"), 1u << 12);
    EXPECT_EQ(ChangedSettingsFields(Unusual(), Unusual()), 0u);
    EXPECT_EQ(ChangedSettingsFields(AppSettings{}, Unusual()), kAllSettingsFields);
}

// A program that loaded its settings, and fillora-cli changing some of them
// while it runs: the program's saves write what it changed, and only that.
TEST(SettingsStore, savingChangesKeepsWhatAnotherWriterSetMeanwhile) {
    PrivateRegistry reg;
    AppSettings live;
    ASSERT_TRUE(LoadSettings(live));
    // Keeps what this program last knew to be stored. SaveChangedSettings compares the live
    // settings with this copy, not with the registry.
    AppSettings stored = live;

    AppSettings other;
    other.unit = 2;
    other.tripColumnWidth = 99;
    ASSERT_TRUE(SaveSettings(other, SettingsFieldNamed("Unit") | SettingsFieldNamed("LvTrip")));

    const std::string before = reg.Text();
    // The registry already holds unit 2 while live and stored both still say 0. As those two
    // agree, the other writer's unit is not overwritten.
    ASSERT_TRUE(SaveChangedSettings(live, stored));
    EXPECT_EQ(reg.Text(), before) << "nothing changed: nothing written";

    live.tripColumnWidth = 55;  // the program's own changes
    live.dataPath = "/car.flra";
    ASSERT_TRUE(SaveChangedSettings(live, stored));
    EXPECT_EQ(stored, live) << "what was written is now what is stored";
    AppSettings back;
    LoadSettings(back);
    EXPECT_EQ(back.unit, 2) << "the other writer's value stays";
    EXPECT_EQ(back.tripColumnWidth, 55) << "the program's own change wins where it made one";
    EXPECT_EQ(back.dataPath, "/car.flra");

    // A change that cannot be written stays pending: the next save tries it again.
    live.dataPath = "/" + std::string(259, 'p');
    live.graphPoints = 30;
    EXPECT_FALSE(SaveChangedSettings(live, stored));
    EXPECT_EQ(stored.graphPoints, 30);
    // The copy keeps the old path, so it still differs from the live one and the next save sees a
    // change to write.
    EXPECT_EQ(stored.dataPath, "/car.flra");
}

// Two programs saving at once, each 200 times: the file stays whole, every
// save is entire, and no change of one program is lost to the other.
TEST(SettingsStore, twoProcessesSavingAtOnceLoseNothing) {
    PrivateRegistry reg;
    constexpr int kSaves = 200;
    // Path, date width and points all derive from the same who and i, so a file mixed from two
    // saves matches neither program's settings.
    const auto settingsOf = [](int who, int i) {
        AppSettings s;
        s.dataPath = "/logs/" + std::to_string(who) + "/" + std::to_string(i) + ".flra";
        s.dateColumnWidth = static_cast<std::uint16_t>(i);
        s.graphPoints = static_cast<std::uint16_t>(who);
        return s;
    };
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    std::vector<pid_t> children;
    for (int who = 1; who <= 2; ++who) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            char go;
            // The child must close its own copy of the write end, or its read below would never
            // reach the end of the pipe.
            close(ready[1]);
            if (read(ready[0], &go, 1) != 0) _exit(3);  // start together when the pipe closes
            for (int i = 0; i < kSaves; ++i) {
                if (!SaveSettings(settingsOf(who, i))) _exit(1);
                // A key of its own per save: a lost update would lose one of them.
                RegistryKey key;
                const std::string path =
                    "Software\\Test\\" + std::to_string(who) + "\\" + std::to_string(i);
                if (CreateRegistryKey(RegistryRoot::CurrentUser, path, &key, nullptr) != kRegOk)
                    _exit(2);
            }
            // _exit ends the child at once, without running the exit handlers inherited from the
            // test program. Falling out of the block instead would have the child carry on with
            // the parent's part of the test.
            _exit(0);
        }
        children.push_back(pid);
    }
    close(ready[0]);
    // Closing the parent's write end lets the waiting children go, as each closes its own copy
    // first.
    close(ready[1]);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Exit status 1 means a save failed, 2 a key could not be created and 3 the start signal
        // went wrong.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    RegistryHive hive;
    // Starts as true, so the check below passes only if LoadRegistry clears it.
    bool damaged = true;
    ASSERT_EQ(LoadRegistry(&hive, &damaged), kRegOk);
    EXPECT_FALSE(damaged);
    AppSettings last;
    LoadSettings(last);
    // Either program may finish last, but the file must then hold its final save whole.
    EXPECT_TRUE(last == settingsOf(1, kSaves - 1) || last == settingsOf(2, kSaves - 1))
        << last.dataPath;
    for (int who = 1; who <= 2; ++who) {
        RegistryKey key;
        ASSERT_EQ(OpenRegistryKey(RegistryRoot::CurrentUser,
                                  "Software\\Test\\" + std::to_string(who), &key),
                  kRegOk);
        std::string name;
        // Subkeys are counted from 0, so finding number 199 and nothing at 200 proves that there
        // are exactly 200.
        EXPECT_EQ(EnumRegistrySubkey(key, kSaves - 1, &name), kRegOk) << "all 200 keys are there";
        EXPECT_EQ(EnumRegistrySubkey(key, kSaves, &name), kRegErrorNoMoreItems);
    }
}

TEST(SettingsStore, aStoredUnitTheProgramDoesNotKnowReadsAsTheDefault) {
    PrivateRegistry reg;
    // The bytes are stored low byte first. 2 is the largest unit that is kept; 3, one above it,
    // already reads as 0.
    const std::pair<std::vector<std::uint8_t>, std::int32_t> cases[] = {
        {{2, 0, 0, 0}, 2},
        {{1, 0, 0, 0}, 1},
        {{3, 0, 0, 0}, 0},
        {{7, 0, 0, 0}, 0},
        {{0xff, 0xff, 0xff, 0xff}, 0},  // -1
        {{0, 0, 0, 0x80}, 0},           // 2^31 as stored bits
    };
    for (const auto& [bytes, unit] : cases) {
        // Each round overwrites the value of the round before, so one private registry serves them
        // all.
        Store("Unit", kRegDword, bytes);
        AppSettings settings;
        ASSERT_TRUE(LoadSettings(settings, SettingsKey::LeaveAsItIs));
        EXPECT_EQ(settings.unit, unit) << static_cast<int>(bytes[0]);
    }
}

}  // namespace
}  // namespace fillora
