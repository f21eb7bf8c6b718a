// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/desktop_association.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace fillora {
namespace {

namespace fs = std::filesystem;
using test::RunProgram;
using test::TempDir;

// Reads the bytes unchanged. A file that can't be opened gives an empty string, which the wait for
// args.out relies on while the started program has not written it yet.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes the missing parent folders first. The stream is a temporary that closes at the end of the
// statement, so the text is on disk before a tool is started on it.
void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(QuoteExecArgument, QuotesByTheDesktopEntryRules) {
    struct Case {
        std::string path;
        std::optional<std::string> exec;
    };
    // The two escaping steps add up: a $ in the path becomes \$ and then \\$, while a backslash
    // becomes two and then four. No text comes back for an empty path, a percent sign, a control
    // character or bytes that are not valid UTF-8, such as a stray ff, the overlong c0 af or a
    // sequence cut short. Valid non-ASCII text passes unchanged.
    const Case cases[] = {
        {"/usr/bin/fillora", R"("/usr/bin/fillora")"},
        {"/opt/My Apps/fillora", R"("/opt/My Apps/fillora")"},
        // Inside the quotes ", `, $ and \ take a backslash; the string value then doubles every
        // backslash.
        {R"(/a"b`c$d\e/fillora)", R"("/a\\"b\\`c\\$d\\\\e/fillora")"},
        {"/100%/fillora", std::nullopt},
        {"/opt/연비/fillora", R"("/opt/연비/fillora")"},
        {"", std::nullopt},
        {"/bad\npath", std::nullopt},
        {"/bad\tpath", std::nullopt},
        {"/bad\xff/path", std::nullopt},
        {"/overlong\xc0\xaf", std::nullopt},
        {"/cut\xe2\x82", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(QuoteExecArgument(c.path), c.exec) << c.path;
}

TEST(DesktopEntryText, PassesTheChosenFileAndNamesOurType) {
    const auto text = DesktopEntryText("/opt/My Apps/fillora");
    ASSERT_TRUE(text);
    // The newlines on both sides make this match a whole line. %f stands outside the quotes,
    // because the desktop entry format does not allow a field code inside a quoted argument.
    EXPECT_NE(text->find("\nExec=\"/opt/My Apps/fillora\" %f\n"), std::string::npos) << *text;
    EXPECT_NE(text->find("\nMimeType=" + std::string(kFilloraMimeType) + ";\n"), std::string::npos);
    EXPECT_EQ(text->find(kDesktopExecPlaceholder), std::string::npos);
    // A path that can't be quoted gives no entry text at all, rather than an entry with an empty
    // command.
    EXPECT_FALSE(DesktopEntryText(""));
}

TEST(MimeAppsList, SetsAndRemovesOnlyOurLines) {
    const std::string type(kFilloraMimeType);
    const std::string id(kFilloraDesktopId);
    struct Case {
        const char* name;
        std::string before, afterSet, afterRemove;
    };
    // Removal starts from the text that setting produced, and it is not an exact undo: in the
    // third case the spaces around = are gone and a final semicolon stays, and in the fourth the
    // lifted removal does not come back. A group that our line leaves empty is dropped with its
    // header, so the first case ends as an empty text.
    const Case cases[] = {
        {"no file yet", "",
         "[Default Applications]\n" + type + "=" + id + ";\n\n[Added Associations]\n" + type + "=" +
             id + ";\n",
         ""},
        {"other lines kept, ours added at the end of each group",
         "# mine\n[Default Applications]\ntext/plain=gedit.desktop;\n\n[Added "
         "Associations]\nimage/png=eog.desktop;\n",
         "# mine\n[Default Applications]\ntext/plain=gedit.desktop;\n" + type + "=" + id +
             ";\n\n[Added Associations]\nimage/png=eog.desktop;\n" + type + "=" + id + ";\n",
         "# mine\n[Default Applications]\ntext/plain=gedit.desktop;\n\n[Added "
         "Associations]\nimage/png=eog.desktop;\n"},
        {"another handler for our type stays behind ours",
         "[Default Applications]\n" + type + " = other.desktop;" + id + "\n",
         "[Default Applications]\n" + type + "=" + id +
             ";other.desktop;\n\n[Added Associations]\n" + type + "=" + id + ";\n",
         "[Default Applications]\n" + type + "=other.desktop;\n"},
        {"an earlier removal of ours is lifted",
         "[Removed Associations]\n" + type + "=" + id + ";\ntext/plain=x.desktop;\n",
         "[Removed Associations]\ntext/plain=x.desktop;\n\n[Default Applications]\n" + type + "=" +
             id + ";\n\n[Added Associations]\n" + type + "=" + id + ";\n",
         "[Removed Associations]\ntext/plain=x.desktop;\n"},
    };
    for (const auto& c : cases) {
        const std::string set = SetMimeAppsDefault(c.before, type, id);
        EXPECT_EQ(set, c.afterSet) << c.name;
        // The association may be made many times over, so a second setting must neither repeat our
        // id nor move the line.
        EXPECT_EQ(SetMimeAppsDefault(set, type, id), set)
            << c.name << ": setting twice changes nothing";
        EXPECT_EQ(RemoveMimeAppsDefault(set, type, id), c.afterRemove) << c.name;
    }
    // Without any line of ours the text stays byte for byte, missing final newline included.
    const std::string foreign =
        "[Default Applications]\r\ntext/plain = gedit.desktop\n" + type + "x=a.desktop;";
    // The key here is our type with an x added, so a match on the beginning of the key alone would
    // wrongly take this line for ours. The mixed line endings would show up any rewriting of the
    // text.
    EXPECT_EQ(RemoveMimeAppsDefault(foreign, type, id), foreign);
}

// The desktop's own tools, run in private XDG folders so nothing of the
// machine's (a system-wide install of Fillora included) answers for us.
class DesktopToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These two folders are only named here, not created; a later test takes the absence of
        // the data folder as proof that nothing was written.
        where_ = {tmp_.file("data"), tmp_.file("config")};
        fs::create_directories(tmp_.path() / "sys");
        fs::create_directories(tmp_.path() / "sysconf");
        // A program in a folder whose name needs every kind of quoting; it
        // writes the arguments it was started with.
        const fs::path folder = tmp_.path() / R"(My "Apps" $HOME `x` \dir)";
        fs::create_directories(folder);
        program_ = (folder / "fillora").string();
        // The script prints each argument on a line of its own, so a file name split in two would
        // show as two lines. It writes next to itself, which also proves that the quoted path led
        // to this very folder.
        WriteText(program_, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.out\"\n");
        ::chmod(program_.c_str(), 0755);
        log_ = tmp_.file("Car.flra");
        WriteText(log_, std::string(48, '\0'));
    }

    // The system-wide folders point to empty ones, and the other variables that xdg-utils uses to
    // guess the desktop are blank, so `desktop` alone decides which lookup runs. The bus address
    // keeps the tools from reaching the services of the running session.
    std::map<std::string, std::string> Env(const std::string& desktop = "X-Generic") const {
        return {{"XDG_DATA_HOME", where_.dataHome},
                {"XDG_CONFIG_HOME", where_.configHome},
                {"XDG_DATA_DIRS", tmp_.file("sys")},
                {"XDG_CONFIG_DIRS", tmp_.file("sysconf")},
                {"XDG_CURRENT_DESKTOP", desktop},
                {"XDG_MENU_PREFIX", ""},
                {"KDE_FULL_SESSION", ""},
                {"KDE_SESSION_VERSION", ""},
                {"GNOME_DESKTOP_SESSION_ID", ""},
                {"MATE_DESKTOP_SESSION_ID", ""},
                {"DESKTOP_SESSION", ""},
                {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}};
    }

    // Takes the text between the attribute's label and the end of its line. A failed run or a
    // missing label gives "?", which can't equal a MIME type.
    std::string ContentType() const {
        const auto r = RunProgram({"gio", "info", "-a", "standard::content-type", log_}, Env());
        const auto at = r.out.find("standard::content-type: ");
        if (r.exitCode != 0 || at == std::string::npos) return "?";
        const auto start = at + std::string("standard::content-type: ").size();
        return r.out.substr(start, r.out.find('\n', start) - start);
    }

    // xdg-mime chooses its way of looking up a default by the desktop, hence the parameter. The
    // final newline is stripped to allow comparison with the bare id; no default gives an empty
    // string.
    std::string DefaultApp(const std::string& desktop) const {
        auto out = RunProgram({"xdg-mime", "query", "default", std::string(kFilloraMimeType)},
                              Env(desktop))
                       .out;
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }

    fs::path MimeApps() const { return fs::path(where_.configHome) / "mimeapps.list"; }
    // The place follows the icon theme layout: hicolor is the theme others fall back to, and the
    // folder name has to match the size of the image.
    fs::path Icon48() const {
        return fs::path(where_.dataHome) / "icons/hicolor/48x48/apps" /
               (std::string(kFilloraIconName) + ".png");
    }
    fs::path Entry() const {
        return fs::path(where_.dataHome) / "applications" / kFilloraDesktopId;
    }

    TempDir tmp_;
    XdgLocations where_;
    std::string program_, log_;
};

TEST_F(DesktopToolsTest, OnThenOffAsTheDesktopSeesIt) {
    // A line of another program is put in first, so that the end of the test can show it outlived
    // both setting and removal.
    WriteText(MimeApps(), "[Default Applications]\ntext/plain=gedit.desktop;\n");
    // The type must be unknown beforehand, or the same check after associating would prove
    // nothing.
    ASSERT_NE(ContentType(), kFilloraMimeType);

    AssociationReport report;
    ASSERT_TRUE(AssociateWithDesktop(where_, program_, &report));
    EXPECT_EQ(report.registered.size(), 4u);
    EXPECT_EQ(ReadText(Icon48()),
              ReadText(fs::path(FILLORA_SOURCE_DIR) / "src/resources/icons/fillora-48.png"));
    EXPECT_EQ(ContentType(), kFilloraMimeType);
    // The same list has to satisfy the generic lookup, the GNOME one and a session that names no
    // desktop.
    for (const char* desktop : {"X-Generic", "GNOME", ""})
        EXPECT_EQ(DefaultApp(desktop), kFilloraDesktopId) << "desktop " << desktop;
    const auto validate = RunProgram({"desktop-file-validate", Entry().string()}, Env());
    EXPECT_EQ(validate.exitCode, 0) << validate.out;

    // The entry really starts our program, with the file as its one argument.
    ASSERT_EQ(RunProgram({"gio", "launch", Entry().string(), log_}, Env()).exitCode, 0);
    const fs::path args = fs::path(program_).parent_path() / "args.out";
    // The launch can return before the program has written its file, so this polls for up to 200
    // times 50 ms, or 10 seconds. A newline in the file is the sign that the argument has arrived.
    for (int i = 0; i < 200 && ReadText(args).find('\n') == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The whole content is compared: one line, equal to the path, means exactly one argument.
    EXPECT_EQ(ReadText(args), log_ + "\n");

    // Associating again (the sheet closed once more) leaves the same files.
    const std::string listBefore = ReadText(MimeApps());
    ASSERT_TRUE(AssociateWithDesktop(where_, program_));
    EXPECT_EQ(ReadText(MimeApps()), listBefore);

    // Emptied so that the counts below come from the removal alone.
    report = {};
    ASSERT_TRUE(DissociateFromDesktop(where_, &report));
    EXPECT_EQ(report.removed.size(), 4u);
    EXPECT_FALSE(fs::exists(Icon48()));
    EXPECT_NE(ContentType(), kFilloraMimeType);
    for (const char* desktop : {"X-Generic", "GNOME", ""})
        EXPECT_EQ(DefaultApp(desktop), "") << desktop;
    EXPECT_FALSE(fs::exists(Entry()));
    // The type's own definition goes too; the content type check above needs that as well as a
    // rebuilt cache.
    EXPECT_FALSE(fs::exists(fs::path(where_.dataHome) / "mime" / "packages" / kFilloraMimeXmlName));
    EXPECT_NE(ReadText(MimeApps()).find("\ntext/plain=gedit.desktop;\n"), std::string::npos);

    // Off again with nothing of ours left: nothing to do, nothing reported.
    report = {};
    // Having nothing to remove counts as success, so switching off twice is not an error.
    EXPECT_TRUE(DissociateFromDesktop(where_, &report));
    EXPECT_TRUE(report.removed.empty());

    // On once more: the caches the removal rebuilt are rebuilt again.
    ASSERT_TRUE(AssociateWithDesktop(where_, program_));
    EXPECT_EQ(ContentType(), kFilloraMimeType);
    EXPECT_EQ(DefaultApp("X-Generic"), kFilloraDesktopId);
}

TEST_F(DesktopToolsTest, TheEntrysFormerNameGivesWayOnBothOnAndOff) {
    const fs::path former = fs::path(where_.dataHome) / "applications" / kFormerFilloraDesktopId;
    // The former entry holds the text the program itself would write, which lets it be recognised
    // as ours; the entry at the end of this test has the same name but foreign content.
    const std::string formerEntry = *DesktopEntryText(program_);
    const std::string type(kFilloraMimeType), formerId(kFormerFilloraDesktopId);
    // Puts back the state with only the former name in use. It is called before each half, since
    // switching on and switching off both clear that state away.
    const auto withFormerDefault = [&] {
        WriteText(former, formerEntry);
        WriteText(MimeApps(), "[Default Applications]\n" + type + "=" + formerId +
                                  ";\ntext/plain=gedit.desktop;\n[Added Associations]\n" + type +
                                  "=" + formerId + ";\n");
    };
    withFormerDefault();
    AssociationReport report;
    ASSERT_TRUE(AssociateWithDesktop(where_, program_, &report));
    EXPECT_FALSE(fs::exists(former));
    // The former entry is reported as removed even though this call is the one that associates.
    EXPECT_EQ(report.removed.size(), 1u);
    // The former id is taken out and the new line goes to the end of its group, so it now follows
    // the text/plain line it used to precede.
    EXPECT_EQ(ReadText(MimeApps()), "[Default Applications]\ntext/plain=gedit.desktop;\n" + type +
                                        "=" + std::string(kFilloraDesktopId) +
                                        ";\n[Added Associations]\n" + type + "=" +
                                        std::string(kFilloraDesktopId) + ";\n");
    EXPECT_EQ(DefaultApp("X-Generic"), kFilloraDesktopId);

    // Off removes an entry and defaults an earlier build left under the former name.
    withFormerDefault();
    // At this point both entries exist, the current one from the association above and the former
    // one just written, and a single call has to remove both.
    ASSERT_TRUE(DissociateFromDesktop(where_));
    EXPECT_FALSE(fs::exists(former));
    EXPECT_FALSE(fs::exists(Entry()));
    // The second group held nothing but our line, so its header goes with it, while the first
    // stays for the sake of text/plain.
    EXPECT_EQ(ReadText(MimeApps()), "[Default Applications]\ntext/plain=gedit.desktop;\n");

    // An entry of that name that is not ours stays.
    WriteText(former, "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\n");
    ASSERT_TRUE(AssociateWithDesktop(where_, program_));
    ASSERT_TRUE(DissociateFromDesktop(where_));
    // Ownership is judged by what the entry contains, not by its file name, in both directions.
    EXPECT_TRUE(fs::exists(former));
}

TEST_F(DesktopToolsTest, RefusedOrFailedStepsLeaveNoDefaultBehind) {
    // A path that cannot be quoted writes nothing at all.
    EXPECT_FALSE(AssociateWithDesktop(where_, "/bad\npath/fillora"));
    // Not even the folder may appear: the path has to be refused before the first write.
    EXPECT_FALSE(fs::exists(where_.dataHome));
    EXPECT_FALSE(fs::exists(MimeApps()));

    // The entry cannot be written (a file stands where its folder belongs):
    // the default is not set, and no temporary file is left anywhere.
    WriteText(fs::path(where_.dataHome) / "applications", "not a folder");
    EXPECT_FALSE(AssociateWithDesktop(where_, program_));
    // A default naming an entry that was never written would leave the type pointing at nothing,
    // so a failed entry must keep the list from being touched.
    EXPECT_FALSE(fs::exists(MimeApps()));
    EXPECT_EQ(ReadText(fs::path(where_.dataHome) / "applications"), "not a folder");
    // rfind with position 0 matches only at the start of the name, so this looks for names that
    // begin with .fillora, at every depth below the data folder.
    for (const auto& e : fs::recursive_directory_iterator(where_.dataHome))
        EXPECT_EQ(e.path().filename().string().rfind(".fillora", 0), std::string::npos) << e.path();
}

TEST_F(DesktopToolsTest, KeepsTheListsModeAndFollowsALinkedList) {
    // The real list lives outside the config folder, as it does for users who keep their settings
    // elsewhere and link to them.
    const fs::path real = tmp_.path() / "dotfiles" / "mimeapps.list";
    WriteText(real, "[Added Associations]\nimage/png=eog.desktop;\n");
    ::chmod(real.c_str(), 0600);
    // Creating a link does not create its parent folder, and SetUp() leaves the config folder
    // unmade.
    fs::create_directories(where_.configHome);
    fs::create_symlink(real, MimeApps());

    ASSERT_TRUE(AssociateWithDesktop(where_, program_));
    // Renaming a new file onto the link's own path would replace the link and leave the real list
    // stale, so the link must survive and the new line must be found in its target.
    EXPECT_TRUE(fs::is_symlink(MimeApps()));
    EXPECT_NE(
        ReadText(real).find(std::string(kFilloraMimeType) + "=" + std::string(kFilloraDesktopId)),
        std::string::npos);
    // A rewritten list keeps its owner-only mode of 0600. The entry below is a new file with no
    // earlier mode to keep, and is expected to be 0644, readable by everyone.
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(Entry()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
}

}  // namespace
}  // namespace fillora
