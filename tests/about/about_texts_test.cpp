// SPDX-License-Identifier: GPL-3.0-or-later
//
// The about box's lines, composed from the machine's facts.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "about/about_texts.h"
#include "support/temp_dir.h"

namespace fillora {
namespace {

// Checks the functions that turn system facts into the about box's lines, using fixed inputs so
// that the expected texts do not depend on the machine running the tests. Version numbers are
// passed as values and file contents as strings, while the reading of files is tried on a
// temporary folder. The last test composes the lines from one set of facts before and after its
// version is known.
TEST(AboutTexts, osLineNamesTheSystemAsUnameDoesAndTheHandheldForPlatformThree) {
    struct Case {
        int platform;
        const char* system;
        int major, minor;
        const char* line;
    };
    // Platform 3 decides the line even when a system name is given. The Windows forms pad the
    // minor version to two digits (4, 1 gives v4.01), while a named system keeps it plain (6, 1
    // gives 6.1).
    for (const Case& c :
         std::vector<Case>{{3, "", 3, 0, "WindowsCE v3.00"},
                           {3, "", 4, 1, "WindowsCE v4.01"},
                           {3, "Linux", 4, 11, "WindowsCE v4.11"},
                           {kPlatformIdThisSystem, "Linux", 6, 18, "Linux 6.18"},
                           {kPlatformIdThisSystem, "Linux", 6, 1, "Linux 6.1"},
                           {kPlatformIdThisSystem, "FreeBSD", 14, 0, "FreeBSD 14.0"},
                           {kPlatformIdThisSystem, "", 6, 1, "unknown Windows v6.01"},
                           {2, "", 10, 0, "unknown Windows v10.00"}}) {
        EXPECT_EQ(FormatOsLine(c.platform, c.system, c.major, c.minor), c.line) << c.line;
    }
}

TEST(AboutTexts, kernelReleaseGivesMajorMinorAndBuild) {
    struct Case {
        const char* release;
        bool ok;
        int major, minor, build;
    };
    for (const Case& c : std::vector<Case>{{"6.1.0-18-amd64", true, 6, 1, 0},
                                           {"5.15.133.1-microsoft-standard-WSL2", true, 5, 15, 133},
                                           {"6.8-rc2", true, 6, 8, 0},
                                           {"6", false, 0, 0, 0},
                                           {"", false, 0, 0, 0},
                                           {"x.1", false, 0, 0, 0}}) {
        // Starting at -1 shows that an expected 0 was really written by the parser and not just
        // left over.
        int major = -1, minor = -1, build = -1;
        ASSERT_EQ(ParseKernelRelease(c.release, major, minor, build), c.ok) << c.release;
        // After a refused release the outputs are not checked, so the zeros in those cases are
        // only fillers.
        if (c.ok) {
            EXPECT_EQ(major, c.major) << c.release;
            EXPECT_EQ(minor, c.minor) << c.release;
            EXPECT_EQ(build, c.build) << c.release;
        }
    }
}

TEST(AboutTexts, prettyNameAndMakerComeFromTheirFilesOrStayEmpty) {
    // NAME comes first with a different value, so a search that stops at the shorter key would be
    // noticed. The quotes are not part of the result.
    EXPECT_EQ(OsReleasePrettyName("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 "
                                  "(bookworm)\"\nID=debian\n"),
              "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(OsReleasePrettyName("PRETTY_NAME=Plain\n"), "Plain");
    EXPECT_EQ(OsReleasePrettyName("NAME=x\n"), "");
    // Each part loses its line end, and the space appears only between two parts that are both
    // there.
    EXPECT_EQ(ComposeMakerText("LENOVO\n", "20XW\n"), "LENOVO 20XW");
    EXPECT_EQ(ComposeMakerText("", "Box\n"), "Box");
    EXPECT_EQ(ComposeMakerText("", ""), "");

    test::TempDir dir;
    test::WriteBytes(dir.file("sys_vendor"), {'A', 'c', 'm', 'e', '\n'});
    // This content ends without a newline, so the last line has to be read without one.
    test::WriteBytes(dir.file("os-release"), {'P', 'R', 'E', 'T', 'T', 'Y', '_', 'N', 'A', 'M', 'E',
                                              '=', '"', 'T', 'e', 's', 't', ' ', 'O', 'S', '"'});
    const DeviceFacts facts = ReadDeviceFacts(dir.path().string(), dir.file("os-release"));
    EXPECT_EQ(facts.makerText, "Acme");  // no product_name: the vendor alone
    EXPECT_EQ(facts.platformText, "Test OS");
    // A folder that does not exist leaves the maker empty instead of failing the whole read.
    EXPECT_EQ(ReadDeviceFacts(dir.file("missing"), dir.file("os-release")).makerText, "");
}

TEST(AboutTexts, unknownVersionKeepsThePlaceholders) {
    const AboutIdentity identity{"Fillora", "0.17", "(c) line", "rights", "web", "garage-pc"};
    DeviceFacts facts;
    facts.platformText = "Test OS";
    AboutTexts texts = ComposeAboutTexts(identity, facts);
    EXPECT_EQ(texts.title, "Fillora");
    EXPECT_EQ(texts.version, "0.17");
    EXPECT_EQ(texts.copyright, "(c) line");
    EXPECT_EQ(texts.rights, "rights");
    EXPECT_EQ(texts.web, "web");
    EXPECT_EQ(texts.os, "(OS Version)");
    EXPECT_EQ(texts.build, "(Build Number)");
    EXPECT_EQ(texts.platform, "Test OS");
    EXPECT_EQ(texts.device, "garage-pc");

    // The same facts are used again with the version filled in, so the placeholders must give way
    // to real values.
    facts.versionKnown = true;
    facts.systemName = "Linux";
    facts.majorVersion = 6;
    facts.minorVersion = 18;
    facts.buildNumber = 76;
    texts = ComposeAboutTexts(identity, facts);
    EXPECT_EQ(texts.os, "Linux 6.18");
    EXPECT_EQ(texts.build, "76");
}

}  // namespace
}  // namespace fillora
