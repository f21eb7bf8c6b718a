// fillora-cli associate: the setting saved, the association applied, what was
// done printed.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/desktop_association.h"
#include "platform/registry.h"
#include "settings/settings_store.h"
#include "support/private_registry.h"
#include "support/run_program.h"

namespace fillora {
namespace {

namespace fs = std::filesystem;

class AssociateCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = registry_.dir().file("bin/fillora");
        fs::create_directories(fs::path(program_).parent_path());
        std::ofstream(program_) << "#!/bin/sh\n";
        ::chmod(program_.c_str(), 0755);
    }

    test::ProgramResult Cli(std::vector<std::string> args) const {
        args.insert(args.begin(), {FILLORA_CLI_PATH, "associate"});
        return test::RunProgram(args, {{"FILLORA_REGISTRY", registry_.file()},
                                       {"XDG_DATA_HOME", registry_.dir().file("data")},
                                       {"XDG_CONFIG_HOME", registry_.dir().file("config")}});
    }

    std::uint32_t DataLink() const {
        AppSettings settings;
        LoadSettings(settings);
        return settings.DataLink;
    }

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

    r = Cli({"off"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "nothing to remove\n");
}

TEST_F(AssociateCommandTest, RefusesWhatItCannotDoBeforeChangingAnything) {
    const std::string before = registry_.Text();
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"on", "--program", registry_.dir().file("bin/missing")},
             {"on", "--program", registry_.dir().file("bin")},
             {"maybe"},
             {}}) {
        const auto r = Cli(args);
        EXPECT_NE(r.exitCode, 0) << (args.empty() ? "" : args[0]);
        EXPECT_EQ(registry_.Text(), before);
    }
    EXPECT_FALSE(fs::exists(registry_.dir().file("data")));
}

}  // namespace
}  // namespace fillora
