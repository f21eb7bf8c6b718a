// SPDX-License-Identifier: GPL-3.0-or-later
//
// fillora-cli associate: the setting saved, the association applied, what was
// done printed.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "appsettings/settings_store.h"
#include "platform/desktop_association.h"
#include "platform/registry.h"
#include "support/private_registry.h"
#include "support/run_cli.h"
#include "support/run_program.h"

namespace fillora {
namespace {

namespace fs = std::filesystem;

// Runs the built command-line tool as a separate process and then looks at what it left behind:
// its output, the registry file, and the desktop's data and config folders. All three places lie
// under the fixture's private folder, handed to the tool through environment variables, while
// DataLink and ExtensionRegistered read the same registry from the test process. The tests go from
// a plain on and off, through cleaning up beside the user's own files, to refused arguments and a
// registration that fails at its last step and has to be undone.
class AssociateCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = registry_.dir().file("bin/fillora");
        fs::create_directories(fs::path(program_).parent_path());
        std::ofstream(program_) << "#!/bin/sh\n";
        ::chmod(program_.c_str(), 0755);
    }

    // Takes `args` by value because the tool's path and the subcommand are put in front: {"off"}
    // becomes tool, associate, off. The two XDG variables keep the run away from the desktop
    // folders of whoever runs the tests.
    test::ProgramResult Cli(std::vector<std::string> args) const {
        args.insert(args.begin(), {FILLORA_CLI_PATH, "associate"});
        return test::RunProgram(args, {{"FILLORA_REGISTRY", registry_.file()},
                                       {"XDG_DATA_HOME", registry_.dir().file("data")},
                                       {"XDG_CONFIG_HOME", registry_.dir().file("config")}});
    }

    std::uint32_t DataLink() const {
        AppSettings settings;
        LoadSettings(settings);
        return settings.fileAssociation;
    }

    // Tests that the key exists by opening it; its value is not looked at.
    bool ExtensionRegistered() const {
        RegistryKey key;
        const bool open = OpenRegistryKey(RegistryRoot::ClassesRoot, ".flra", &key) == kRegOk;
        CloseRegistryKey(&key);
        return open;
    }

    test::PrivateRegistry registry_;  // also points this process's reads at the tool's registry
    std::string program_;
};

TEST_F(AssociateCommandTest, OnAndOffSaveTheSettingApplyItAndSaySo) {
    auto r = Cli({"on", "--program", program_});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // Both the path and %1 are printed in quotes, so a path with spaces stays one argument. find()
    // is used because other lines are printed around this one.
    EXPECT_NE(r.out.find("registered HKEY_CLASSES_ROOT\\flrafile\\Shell\\Open\\Command = \"" +
                         program_ + "\" \"%1\"\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("registered desktop entry " + std::string(kFilloraDesktopId)),
              std::string::npos)
        << r.out;
    EXPECT_EQ(DataLink(), 1u);
    EXPECT_TRUE(ExtensionRegistered());
    EXPECT_TRUE(
        fs::exists(registry_.dir().file("data/applications/" + std::string(kFilloraDesktopId))));

    r = Cli({"off"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("removed HKEY_CLASSES_ROOT\\.flra\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("removed desktop entry"), std::string::npos) << r.out;
    EXPECT_EQ(DataLink(), 0u);
    EXPECT_FALSE(ExtensionRegistered());

    // A second off finds nothing left. That counts as success, and the exact output shows that the
    // first one missed nothing it knows how to remove.
    r = Cli({"off"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "nothing to remove\n");
}

// Every file and folder under `root`, as paths relative to it.
std::vector<std::string> Tree(const fs::path& root) {
    std::vector<std::string> paths;
    // With the error code, a missing root gives an empty list instead of an exception.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        paths.push_back(fs::relative(it->path(), root).string());
    // Directory order is unspecified, so two trees can be compared only once sorted.
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST_F(AssociateCommandTest, OffTakesBackExactlyWhatOnMadeAndNothingElse) {
    const fs::path data = registry_.dir().file("data"), config = registry_.dir().file("config");
    // First on a desktop where none of the folders is there yet: off leaves none behind,
    // although on ran twice and the tools built their caches.
    ASSERT_EQ(Cli({"on", "--program", program_}).exitCode, 0);
    // The second on meets the files of the first and must not take them for the user's own, or off
    // would leave them behind.
    ASSERT_EQ(Cli({"on", "--program", program_}).exitCode, 0);
    // Makes sure that a generated cache is really there; otherwise its absence after off would
    // prove nothing.
    ASSERT_TRUE(fs::exists(data / "mime/mime.cache"));
    ASSERT_EQ(Cli({"off"}).exitCode, 0);
    EXPECT_FALSE(fs::exists(data)) << ::testing::PrintToString(Tree(data));
    EXPECT_FALSE(fs::exists(config / "mimeapps.list"));

    // The user's own files in those folders, and their folders, stay; so do the
    // caches built from the user's own packages and a mimeapps.list of theirs.
    fs::create_directories(data / "icons/hicolor/48x48/apps");
    std::ofstream(data / "icons/hicolor/48x48/apps/other.png") << "png";
    fs::create_directories(data / "icons/hicolor/64x64/apps");  // an empty folder of the user's
    fs::create_directories(config);
    std::ofstream(config / "mimeapps.list") << "[Added Associations]\ntext/plain=gedit.desktop;\n";
    // Taken once the user's files are in place and before on. It holds paths and no contents,
    // which is why mimeapps.list is compared by its text as well.
    const auto before = Tree(data);
    ASSERT_EQ(Cli({"on", "--program", program_}).exitCode, 0);
    ASSERT_EQ(Cli({"off"}).exitCode, 0);
    EXPECT_EQ(Tree(data), before);
    std::ifstream list(config / "mimeapps.list");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(list), {}),
              "[Added Associations]\ntext/plain=gedit.desktop;\n");
}

TEST_F(AssociateCommandTest, RefusesWhatItCannotDoBeforeChangingAnything) {
    const std::string before = registry_.Text();
    // In turn: a program that does not exist, a folder in place of a program, an unknown word, and
    // no word at all. The bin folder does exist, so checking for existence would not be enough to
    // refuse it.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"on", "--program", registry_.dir().file("bin/missing")},
             {"on", "--program", registry_.dir().file("bin")},
             {"maybe"},
             {}}) {
        const auto r = Cli(args);
        // The last case is empty, so args[0] must not be read for it.
        EXPECT_NE(r.exitCode, 0) << (args.empty() ? "" : args[0]);
        EXPECT_EQ(registry_.Text(), before);
    }
    EXPECT_FALSE(fs::exists(registry_.dir().file("data")));
}

TEST_F(AssociateCommandTest, RefusesAProgramPathNoDesktopEntryCanCarryWritingNothing) {
    const std::string before = registry_.Text();
    struct Case {
        std::string folder;
        std::string why;
    };
    for (const Case& c : std::vector<Case>{{"quote\"d", "double quote"},
                                           {"line\nbreak", "line break"},
                                           {"100%", "percent sign"}}) {
        SCOPED_TRACE(c.why);
        // The program is created and made executable, so the character in its folder's name is the
        // one thing left to refuse.
        const std::string program = registry_.dir().file(c.folder + "/fillora");
        fs::create_directories(fs::path(program).parent_path());
        std::ofstream(program) << "#!/bin/sh\n";
        ::chmod(program.c_str(), 0755);
        const auto r = Cli({"on", "--program", program});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(registry_.Text(), before);
        // Neither folder may appear, so the path has to be checked before the first file is
        // written.
        EXPECT_FALSE(fs::exists(registry_.dir().file("data")));
        EXPECT_FALSE(fs::exists(registry_.dir().file("config")));
    }
    // The reason reaches the user.
    const std::string program = registry_.dir().file("100%/fillora");
    // The loop's last case left this program in place. RunCli is used here for its separate error
    // text, as the output checked above stays empty.
    const auto run = test::RunCli({"associate", "on", "--program", program});
    EXPECT_NE(run.err.find("percent sign"), std::string::npos) << run.err;
}

TEST_F(AssociateCommandTest, AFailedRegistrationTakesBackTheSettingAndEveryFile) {
    // Stores the setting as 0 first, so that `before` holds a definite value to return to and the
    // size limit is measured from a registry that already contains it.
    ASSERT_EQ(Cli({"off"}).exitCode, 0);
    const std::string before = registry_.Text();
    const fs::path mimeApps = registry_.dir().file("config/mimeapps.list");
    const std::string userList = "[Default Applications]\ntext/plain=gedit.desktop;\n";
    fs::create_directories(mimeApps.parent_path());
    std::ofstream(mimeApps) << userList;
    const fs::path data = registry_.dir().file("data");
    // This folder exists beforehand with a file of the user's, so undoing may remove the new entry
    // but not the folder. The mime and icons folders do not exist yet and have to disappear again.
    fs::create_directories(data / "applications");
    std::ofstream(data / "applications" / "other.desktop") << "[Desktop Entry]\n";

    // Under a file-size limit that the desktop's files fit in but the
    // registry with three more keys does not, the registry's commit is the
    // step that fails, after everything else is in place.
    const test::ScopedEnv dataHome("XDG_DATA_HOME", data.string());
    const test::ScopedEnv configHome("XDG_CONFIG_HOME", registry_.dir().file("config"));
    // The limit leaves 64 bytes of growth: a registry of 500 bytes could reach 564, too little for
    // the new keys.
    const auto r = test::RunCli({"associate", "on", "--program", program_},
                                test::CliLimits{.fileSize = before.size() + 64});
    // Going over a file-size limit raises SIGXFSZ, which ends a process by default. The tool has
    // to survive that, or it could not undo its earlier steps and exit with 1.
    EXPECT_EQ(r.termSignal, 0);
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_EQ(r.out, "");
    // Compared as whole text, so a leftover key or a changed setting would both show.
    EXPECT_EQ(registry_.Text(), before) << "DataLink and the registry as they were";
    EXPECT_EQ(DataLink(), 0u);
    std::ifstream list(mimeApps);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(list), {}), userList);
    EXPECT_FALSE(fs::exists(data / "applications" / std::string(kFilloraDesktopId)));
    EXPECT_FALSE(fs::exists(data / "mime"));
    EXPECT_FALSE(fs::exists(data / "icons"));
    EXPECT_TRUE(fs::exists(data / "applications" / "other.desktop"));

    // Without the limit the same command goes through.
    const auto ok = test::RunCli({"associate", "on", "--program", program_});
    // Shows that the limit caused the failure and that the undone attempt left nothing that blocks
    // a new one.
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_EQ(DataLink(), 1u);
}

}  // namespace
}  // namespace fillora
