// SPDX-License-Identifier: GPL-3.0-or-later

#include <filesystem>

#include <gtest/gtest.h>
#include <QStringList>

#include "shell/app_context.h"
#include "support/temp_dir.h"

namespace fillora {
namespace {

// Checks how the program's start-up state is filled from its path and arguments, and which paths
// count as an existing file. InitApplication resets the context it is given, splits the program
// path into folder, name and extension, and turns the arguments into one log path.
TEST(InitApplication, fillsTextsProgramPathAndCommandLine) {
    AppContext context;
    context.mainScreenOpened = true;  // whatever came before is cleared
    InitApplication(context, "/opt/fillora/bin/fillora",
                    QStringList{"/home/u/My Documents/Car.flra"});
    EXPECT_EQ(context.title, "Fillora");
    EXPECT_EQ(context.version, "0.17");
    EXPECT_FALSE(context.copyright.isEmpty());
    // The folder keeps its trailing slash, so a file name can be appended directly.
    EXPECT_EQ(context.programFolder, "/opt/fillora/bin/");
    EXPECT_EQ(context.programName, "fillora");
    EXPECT_EQ(context.programExtension, "");
    EXPECT_EQ(context.commandLinePath, "/home/u/My Documents/Car.flra");
    EXPECT_FALSE(context.mainScreenOpened);
    EXPECT_EQ(context.mainWindow, nullptr);
}

// Arguments are joined with a blank and surrounding quotes are dropped. The limit is 259
// characters; a longer path becomes empty and is not cut, since a cut path could name another
// file.
TEST(InitApplication, takesTheWholeCommandLineAsOnePath) {
    const struct {
        QStringList arguments;
        QString path;
    } cases[] = {
        {{}, ""},
        {{"/logs/My", "Car.flra"}, "/logs/My Car.flra"},  // an unquoted path with a blank
        {{"\"/logs/Car.flra\""}, "/logs/Car.flra"},       // quoted as the association passes it
        {{QString(260, QLatin1Char('a'))}, ""},           // too long to be a path: dropped
        {{QString(259, QLatin1Char('a'))}, QString(259, QLatin1Char('a'))},
    };
    for (const auto& c : cases) {
        AppContext context;
        InitApplication(context, "/bin/fillora.bin", c.arguments);
        EXPECT_EQ(context.commandLinePath, c.path) << c.arguments.join('|').toStdString();
        // The extension includes its dot, and is empty for a name without one.
        EXPECT_EQ(context.programExtension, ".bin");
    }
}

TEST(FileExists, onlyForAnExistingFileThatIsNoFolder) {
    test::TempDir dir;
    // An empty file still counts as existing.
    test::WriteBytes(dir.file("Car.flra"), {});
    EXPECT_TRUE(FileExists(QString::fromStdString(dir.file("Car.flra"))));
    EXPECT_FALSE(FileExists(QString::fromStdString(dir.file("Gone.flra"))));
    EXPECT_FALSE(FileExists(QString::fromStdString(dir.path().string())));
    EXPECT_FALSE(FileExists(""));
}

}  // namespace
}  // namespace fillora
