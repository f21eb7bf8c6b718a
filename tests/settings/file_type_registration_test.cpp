// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/file_type_registration.h"

#include <cstdlib>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "platform/desktop_association.h"
#include "platform/registry.h"
#include "platform/utf16.h"
#include "support/private_registry.h"

namespace fillora {
namespace {

using test::PrivateRegistry;
// Checks that registering a file type writes an exact set of keys below HKEY_CLASSES_ROOT, that
// unregistering removes them with whatever lies beneath, and that switching the association on or
// off keeps registry and desktop entry together. The tests share one pattern: a PrivateRegistry
// comes first, a call changes the hive, and ClassesRoot() flattens the result into a Tree to
// compare with the whole expected one, so a stray key fails a test as surely as a missing one.
// AddKey() plants keys of other programs, and Registered() spells out what a registration leaves
// behind.
constexpr RegistryRoot kRoot = RegistryRoot::ClassesRoot;

// Every key below HKEY_CLASSES_ROOT with its default value ("-" for none);
// other values are listed by name so that none goes unnoticed.
using Tree = std::map<std::string, std::string>;

// Records each subkey under its full backslash path, then descends into it. The root itself gets
// no entry, so an empty hive gives an empty tree. A value with an empty name is the key's default
// and is shown as its text; a named one adds " +name", so a key with only a value File1 shows as
// "- +File1".
void Walk(const RegistryKeyNode& node, const std::string& path, Tree* tree) {
    for (const auto& sub : node.subkeys) {
        const std::string subPath = path.empty() ? sub.name : path + "\\" + sub.name;
        std::string shown = "-";
        for (const auto& v : sub.values) {
            if (!v.name.empty()) {
                shown += " +" + v.name;
                continue;
            }
            // A REG_SZ of UTF-16 with exactly one terminator: (characters + 1) x 2 bytes.
            EXPECT_EQ(v.type, kRegSz) << subPath;
            std::u16string text;
            // Joins little-endian byte pairs into UTF-16 units. An odd last byte is skipped here
            // but still caught by the size check below: "keep" must be 10 bytes, four units and
            // the terminator.
            for (std::size_t i = 0; i + 1 < v.data.size(); i += 2)
                text += static_cast<char16_t>(v.data[i] | (v.data[i + 1] << 8));
            EXPECT_TRUE(!text.empty() && text.back() == u'\0' &&
                        text.find(u'\0') == text.size() - 1)
                << subPath;
            EXPECT_EQ(v.data.size(), text.size() * 2) << subPath;
            if (!text.empty()) text.pop_back();
            // Text that does not convert to UTF-8 shows as "?", so the comparison fails visibly
            // instead of the walk stopping.
            shown = Utf16ToUtf8(text).value_or("?");
        }
        (*tree)[subPath] = shown;
        Walk(sub, subPath, tree);
    }
}

// Loads the hive afresh on each call, so a Tree kept from earlier is a snapshot that later changes
// don't touch. The load is checked with EXPECT because gtest's ASSERT needs a function returning
// void.
Tree ClassesRoot() {
    RegistryHive hive;
    EXPECT_EQ(LoadRegistry(&hive, nullptr), kRegOk);
    Tree tree;
    Walk(hive.classesRoot, "", &tree);
    return tree;
}

// Missing parents are created too: "flrafile2\\Shell" also brings "flrafile2" into the tree. With
// an empty value no default is set, and the key shows as "-". A failed ASSERT leaves this helper
// only; the calling test goes on.
void AddKey(const std::string& path, const std::string& value = "") {
    RegistryKey key;
    ASSERT_EQ(CreateRegistryKey(kRoot, path, &key, nullptr), kRegOk) << path;
    if (!value.empty()) {
        ASSERT_EQ(SetRegistryString(key, "", value), kRegOk);
    }
    CloseRegistryKey(&key);
}

// Shell and Open carry no value but exist as parents of Command, so they need entries of their
// own. For /usr/bin/fillora the command is "/usr/bin/fillora" "%1", quotes included, which keeps a
// path with spaces in one piece.
Tree Registered(const std::string& program) {
    return {{".flra", "flrafile"},
            {"flrafile", "-"},
            {"flrafile\\DefaultIcon", program + ",0"},
            {"flrafile\\Shell", "-"},
            {"flrafile\\Shell\\Open", "-"},
            {"flrafile\\Shell\\Open\\Command", "\"" + program + "\" \"%1\""}};
}

TEST(FileTypeRegistration, RegisteringWritesTheThreeKeysExactlyAndTwiceKeepsTheLatest) {
    PrivateRegistry registry;
    const std::string first = "/opt/My Apps/fillora";
    ASSERT_TRUE(RegisterFileType("flrafile", ".flra", first));
    EXPECT_EQ(ClassesRoot(), Registered(first));

    // Spaces, a comma before the icon's own ",0" and Korean letters must all come through
    // unchanged. Comparing the whole tree also shows that nothing of the first path stays.
    const std::string second = "/home/민수/My Programs/fillora, beta";
    ASSERT_TRUE(RegisterFileType("flrafile", ".flra", second));
    EXPECT_EQ(ClassesRoot(), Registered(second));
}

TEST(FileTypeRegistration, RefusesMissingTextsAndTooLongPathsWritingNothing) {
    PrivateRegistry registry;
    AddKey(".txt", "txtfile");
    const Tree before = ClassesRoot();
    // The open command is the path and 7 more characters, held to 255 UTF-16 units.
    const std::string longest = "/" + std::string(247, 'a');
    // 742 bytes but only 248 units, so a limit counted in bytes would refuse this path.
    std::string longestKorean = "/";
    for (int i = 0; i < 247; ++i) longestKorean += "가";  // 3 bytes, one unit each
    struct Case {
        std::string type, extension, path;
        bool registers;
    };
    // The refused cases must come first: each is compared with the tree from before the loop,
    // which the first successful registration changes. A double quote in the path is refused
    // because the command encloses the path in quotes.
    const Case cases[] = {
        {"", ".flra", "/p/fillora", false},
        {"flrafile", "", "/p/fillora", false},
        {"flrafile", "flra", "/p/fillora", false},
        {"flrafile", ".flra", "", false},
        {"flrafile", ".flra", longest + "a", false},
        {"flrafile", ".flra", longestKorean + "가", false},
        {"flrafile", ".flra", "/bad\xff", false},
        {"flrafile", ".flra", "/tmp/x\" --evil \"/fillora", false},
        {"flrafile", ".flra", longestKorean, true},
        {"flrafile", ".flra", longest, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RegisterFileType(c.type, c.extension, c.path), c.registers)
            << c.path.size() << " " << c.type;
        if (!c.registers) {
            EXPECT_EQ(ClassesRoot(), before) << c.path.size();
        }
    }
    // Both accepted paths went to the same keys, so the last case, the ASCII path, is the one
    // left.
    Tree expected = Registered(longest);
    expected[".txt"] = "txtfile";
    EXPECT_EQ(ClassesRoot(), expected);
}

TEST(FileTypeRegistration, UnregisteringDeletesBothTreesWithEveryExtraSubkeyAndNothingElse) {
    PrivateRegistry registry;
    ASSERT_TRUE(RegisterFileType("flrafile", ".flra", "/usr/bin/fillora"));
    // What other programs may have added: verbs, nested keys, neighbours.
    for (const char* extra :
         {"flrafile\\Shell\\Print\\Command", "flrafile\\Shell\\Open\\ddeexec\\Topic",
          "flrafile\\Shell\\Open\\Command\\Sub", "flrafile\\shellex\\a", "flrafile\\shellex\\b",
          "flrafile\\shellex\\c\\d", ".flra\\OpenWithList\\x", ".flra\\ShellNew"})
        AddKey(extra);
    // Names that merely begin like the deleted ones must stay: keys are matched whole, not by
    // prefix.
    AddKey("flrafile2\\Shell", "keep");
    AddKey(".flrax", "keep");
    AddKey(".txt", "txtfile");

    EXPECT_TRUE(UnregisterFileType("flrafile", ".flra"));
    EXPECT_EQ(ClassesRoot(), (Tree{{".flrax", "keep"},
                                   {".txt", "txtfile"},
                                   {"flrafile2", "-"},
                                   {"flrafile2\\Shell", "keep"}}));

    // Nothing left to remove: nothing changes.
    EXPECT_FALSE(UnregisterFileType("flrafile", ".flra"));
    EXPECT_EQ(ClassesRoot().size(), 4u);
}

TEST(FileTypeRegistration, ATypeWithoutItsExtensionIsLeftAlone) {
    PrivateRegistry registry;
    ASSERT_TRUE(RegisterFileType("flrafile", ".flra", "/usr/bin/fillora"));
    // The extension key decides: once it is gone, unregistering returns false and keeps the
    // flrafile tree, though that is still complete.
    ASSERT_EQ(DeleteKeyTree(kRoot, ".flra"), kRegOk);
    Tree expected = Registered("/usr/bin/fillora");
    expected.erase(".flra");
    EXPECT_FALSE(UnregisterFileType("flrafile", ".flra"));
    EXPECT_EQ(ClassesRoot(), expected);
    EXPECT_FALSE(UnregisterFileType("flrafile", "flra"));
}

TEST(FileTypeRegistration, DeleteKeyTreeWalksWithoutRecursion) {
    PrivateRegistry registry;
    EXPECT_EQ(DeleteKeyTree(kRoot, "absent"), kRegErrorFileNotFound);
    // An empty path is an invalid parameter, not a request to empty the whole root.
    EXPECT_EQ(DeleteKeyTree(kRoot, ""), kRegErrorInvalidParameter);

    // A wide and deep tree: each level has siblings before and after the path down.
    {
        RegistryBatch setUp;
        std::string deep = "top";
        // Twelve levels give 49 keys: top, twelve m keys down the path, and a, z and z's leaf at
        // each level. The walk must come back up past every m to reach the z beside it.
        for (int level = 0; level < 12; ++level) {
            AddKey(deep + "\\a" + std::to_string(level));
            AddKey(deep + "\\z" + std::to_string(level) + "\\leaf");
            deep += "\\m";
        }
        AddKey(deep);
        AddKey("topmost");
        ASSERT_EQ(setUp.Commit(), kRegOk);
    }
    EXPECT_EQ(DeleteKeyTree(kRoot, "top"), kRegOk);
    EXPECT_EQ(ClassesRoot(), (Tree{{"topmost", "-"}}));

    // The walk's steps on their own.
    for (const char* k : {"t\\a\\x", "t\\b", "t\\c"}) AddKey(k);
    // These calls only look up the next key and delete nothing, so t\a still has its child x
    // throughout. From the top the walk goes down one level at a time, to t\a and not straight to
    // x.
    std::string next;
    EXPECT_EQ(NextKeyToDelete(kRoot, "t", "t", &next), kRegOk);
    EXPECT_EQ(next, "t\\a");
    EXPECT_EQ(NextKeyToDelete(kRoot, "t", "t\\a\\x", &next), kRegOk);
    EXPECT_EQ(next, "t\\b") << "a leaf that resists: the walk goes on with its parent's sibling";
    EXPECT_EQ(NextSiblingKey(kRoot, "t\\b", &next), kRegOk);
    EXPECT_EQ(next, "t\\c");
    EXPECT_EQ(NextSiblingKey(kRoot, "t\\c", &next), kRegErrorNoMoreItems);
    // The climb ends at the top key: t\c is the last child, and siblings of t itself are never
    // offered.
    EXPECT_EQ(NextKeyToDelete(kRoot, "t", "t\\c", &next), kRegErrorNoMoreItems);
    EXPECT_EQ(NextSiblingKey(kRoot, "t\\gone", &next), kRegErrorNoMoreItems);
    EXPECT_EQ(NextKeyToDelete(kRoot, "t", "t\\gone", &next), kRegErrorFileNotFound);
}

// ApplyFileAssociation: the registry and the desktop together, in private
// folders so the user's own association is never touched.
class ApplyFileAssociationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only variables that were set are saved, so TearDown can tell one to restore from one to
        // unset; an empty value would not be the same as none. Both must point into the private
        // folder before a test applies an association.
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            if (const char* old = std::getenv(name)) saved_[name] = old;
            setenv(name, registry_.dir().file(name).c_str(), 1);
        }
    }
    void TearDown() override {
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            if (saved_.count(name)) {
                setenv(name, saved_[name].c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    }
    std::filesystem::path Entry() const {
        return std::filesystem::path(registry_.dir().file("XDG_DATA_HOME")) / "applications" /
               kFilloraDesktopId;
    }

    PrivateRegistry registry_;
    std::map<std::string, std::string> saved_;
};

TEST_F(ApplyFileAssociationTest, OnRegistersBothAndOffRemovesBothSaying) {
    const std::string program = "/opt/fillora/bin/fillora";
    AssociationReport report;
    EXPECT_TRUE(ApplyFileAssociation(1, program, &report));
    // Beside the registration: what the association made, for off to take back.
    Tree registered = ClassesRoot();
    // This key is taken out before the comparison because Registered() covers the plain
    // registration only. It lies below flrafile, so switching off removes it with that tree.
    ASSERT_EQ(registered.count("flrafile\\DesktopCreated"), 1u);
    EXPECT_NE(registered["flrafile\\DesktopCreated"].find("+Folder1"), std::string::npos);
    EXPECT_NE(registered["flrafile\\DesktopCreated"].find("+File1"), std::string::npos);
    registered.erase("flrafile\\DesktopCreated");
    EXPECT_EQ(registered, Registered(program));
    EXPECT_TRUE(std::filesystem::exists(Entry()));
    ASSERT_EQ(report.registered.size(), 7u);
    EXPECT_EQ(report.registered[2], (AssociationItem{AssociationItem::Kind::RegistryValue,
                                                     "HKEY_CLASSES_ROOT\\.flra", "flrafile"}));

    // Cleared so that the count of removed items covers the next call alone.
    report = {};
    EXPECT_TRUE(ApplyFileAssociation(0, program, &report));
    EXPECT_TRUE(ClassesRoot().empty());
    EXPECT_FALSE(std::filesystem::exists(Entry()));
    EXPECT_EQ(report.removed.size(), 6u);  // two registry trees, three desktop files, the icon

    // Off once more: nothing to remove, nothing said, still in line.
    report = {};
    // Success here means that the state matches the setting, so a second off returns true where
    // UnregisterFileType would return false.
    EXPECT_TRUE(ApplyFileAssociation(0, program, &report));
    EXPECT_TRUE(report.removed.empty());

    // An empty program path (start-up could not split its own name) registers nothing.
    EXPECT_FALSE(ApplyFileAssociation(1, "", &report));
    EXPECT_TRUE(ClassesRoot().empty());
    EXPECT_FALSE(std::filesystem::exists(Entry()));
}

}  // namespace
}  // namespace fillora
