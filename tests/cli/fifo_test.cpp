// SPDX-License-Identifier: GPL-3.0-or-later
// A FIFO where fillora-cli expects a file it writes or reads (the CSV beside a
// log, mimeapps.list, the desktop entry, the MIME type) fails the command at
// once with a message; nothing waits on it and it stays a FIFO.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "logdata/log_test_files.h"
#include "platform/desktop_templates.h"
#include "support/private_registry.h"
#include "support/run_cli.h"

namespace fillora {
namespace {

namespace fs = std::filesystem;
using test::CliLimits;
using test::CliRun;
using test::RunCli;

bool IsFifo(const fs::path& path) {
    std::error_code ec;
    return fs::is_fifo(fs::symlink_status(path, ec));
}

void MakeFifo(const fs::path& path) {
    fs::create_directories(path.parent_path());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

// Short enough that a command waiting on the FIFO shows as a failure, long
// enough for any command that does not.
constexpr CliLimits kPatience{.timeoutSeconds = 20};

TEST(Fifo, asTheCsvFailsTheExport) {
    test::PrivateRegistry registry;
    test::TempDir dir;
    const std::string log = dir.file("Car.flra");
    test::WriteBytes(log, test::LogBytes({test::WorkedExampleRecord()}));
    MakeFifo(dir.file("Car.CSV"));
    const CliRun run = RunCli({"export", log}, kPatience);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
    EXPECT_TRUE(IsFifo(dir.file("Car.CSV")));
}

// associate with the user's folders and a program of the test's own.
class AssociateFifo : public ::testing::Test {
protected:
    AssociateFifo() {
        fs::create_directories(program.parent_path());
        std::ofstream(program) << "#!/bin/sh\n";
        fs::permissions(program, fs::perms::owner_all);
    }
    test::PrivateRegistry registry;
    const fs::path root = registry.dir().path();
    const test::ScopedEnv data{"XDG_DATA_HOME", (root / "data").string()};
    const test::ScopedEnv config{"XDG_CONFIG_HOME", (root / "config").string()};
    const fs::path program = root / "bin" / "fillora";
};

TEST_F(AssociateFifo, asAnAssociationFileFailsAssociateAndChangesNothing) {
    ASSERT_EQ(RunCli({"settings", "DataLink", "0"}).exitCode, 0);
    const std::string settingsBefore = registry.Text();

    for (const fs::path& fifo :
         {root / "config" / "mimeapps.list",
          root / "data" / "applications" / std::string(kFilloraDesktopId),
          root / "data" / "mime" / "packages" / std::string(kFilloraMimeXmlName)}) {
        SCOPED_TRACE(fifo.filename().string());
        fs::remove_all(root / "data");
        fs::remove_all(root / "config");
        MakeFifo(fifo);
        const CliRun run = RunCli({"associate", "on", "--program", program.string()}, kPatience);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
        EXPECT_EQ(run.out, "") << "nothing is reported registered";
        EXPECT_TRUE(IsFifo(fifo));
        EXPECT_EQ(registry.Text(), settingsBefore) << "DataLink and the registry as they were";
        // Of the files the association writes, none is left; only the FIFO's folder is.
        std::vector<std::string> left;
        for (const fs::path& top : {root / "data", root / "config"}) {
            std::error_code ec;
            for (auto it = fs::recursive_directory_iterator(top, ec);
                 it != fs::recursive_directory_iterator(); it.increment(ec))
                if (!it->is_directory() && it->path() != fifo) left.push_back(it->path().string());
        }
        EXPECT_EQ(left, std::vector<std::string>{});
    }
}

TEST_F(AssociateFifo, amongTheUsersDesktopEntriesHoldsTheCacheToolOnlyForAWhile) {
    // Not ours, so left alone; but the desktop's cache tool reading it waits for ever.
    MakeFifo(root / "data" / "applications" / "someone-else.desktop");
    const CliRun run =
        RunCli({"associate", "on", "--program", program.string()}, CliLimits{.timeoutSeconds = 50});
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::exists(root / "data" / "applications" / std::string(kFilloraDesktopId)));
    EXPECT_TRUE(IsFifo(root / "data" / "applications" / "someone-else.desktop"));
}

}  // namespace
}  // namespace fillora
