// SPDX-License-Identifier: GPL-3.0-or-later
//
// A packaged install associates logs with Fillora by itself: the installed
// entry and MIME type are the ones the program writes for a user.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/desktop_association.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace fillora {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Install, ShipsTheProgramsEntryTypeAndIconAndTheDesktopUsesThem) {
    test::TempDir tmp;
    const fs::path prefix = tmp.path() / "usr";
    const auto install =
        test::RunProgram({"cmake", "--install", FILLORA_BINARY_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(install.exitCode, 0) << install.out;

    for (const char* program : {"bin/fillora", "bin/fillora-cli"})
        EXPECT_TRUE(fs::is_regular_file(prefix / program)) << program;
    for (const char* size : {"16x16", "48x48", "256x256"})
        EXPECT_TRUE(
            fs::is_regular_file(prefix / "share/icons/hicolor" / size / "apps" / "fillora.png"))
            << size;

    const fs::path share = prefix / "share";
    const fs::path entry = share / "applications" / kFilloraDesktopId;
    EXPECT_EQ(ReadText(share / "mime/packages" / kFilloraMimeXmlName), kMimeInfoXml);
    // The packaged entry finds the program on PATH; otherwise it is the template itself.
    std::string packaged(kDesktopEntryTemplate);
    packaged.replace(packaged.find(kDesktopExecPlaceholder), kDesktopExecPlaceholder.size(),
                     "fillora");
    EXPECT_EQ(ReadText(entry), packaged);
    EXPECT_EQ(test::RunProgram({"desktop-file-validate", entry.string()}).exitCode, 0);

    // The AppStream metadata names the entry, the type and both programs, and
    // the installed tree passes the validator as a whole.
    const fs::path metainfo = share / "metainfo" / (std::string(kFilloraAppId) + ".metainfo.xml");
    const std::string metadata = ReadText(metainfo);
    for (const std::string& part :
         {"<id>" + std::string(kFilloraAppId) + "</id>",
          "<launchable type=\"desktop-id\">" + std::string(kFilloraDesktopId) + "</launchable>",
          "<mediatype>" + std::string(kFilloraMimeType) + "</mediatype>",
          std::string("<binary>fillora</binary>"), std::string("<binary>fillora-cli</binary>"),
          std::string("<release version=\"" FILLORA_PROJECT_VERSION "\"")})
        EXPECT_NE(metadata.find(part), std::string::npos) << part;
    const auto validate = test::RunProgram(
        {"appstreamcli", "validate", "--no-net", "--pedantic", "--no-color", metainfo.string()});
    EXPECT_EQ(validate.exitCode, 0) << validate.out;
    const auto tree = test::RunProgram(
        {"appstreamcli", "validate-tree", "--no-net", "--no-color", prefix.string()});
    EXPECT_EQ(tree.exitCode, 0) << tree.out;

    // Manual pages and completions where man and the shells look (the
    // folders as this build was configured: a Debian build moves zsh's).
    for (const std::string file :
         {FILLORA_MAN_DIR "/man1/fillora.1", FILLORA_MAN_DIR "/man1/fillora-cli.1",
          FILLORA_BASH_COMPLETION_DIR "/fillora-cli", FILLORA_ZSH_COMPLETION_DIR "/_fillora-cli",
          FILLORA_FISH_COMPLETION_DIR "/fillora-cli.fish"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    EXPECT_EQ(ReadText(prefix / FILLORA_MAN_DIR / "man1/fillora-cli.1").find('@'),
              std::string::npos);

    // What a package's post-install step runs, then the desktop's own answer.
    ASSERT_EQ(test::RunProgram({"update-mime-database", (share / "mime").string()}).exitCode, 0);
    const fs::path log = tmp.path() / "Car.flra";
    std::ofstream(log) << "log";
    const auto info = test::RunProgram(
        {"gio", "info", "-a", "standard::content-type", log.string()},
        {{"XDG_DATA_HOME", (tmp.path() / "home").string()}, {"XDG_DATA_DIRS", share.string()}});
    EXPECT_NE(info.out.find("standard::content-type: " + std::string(kFilloraMimeType) + "\n"),
              std::string::npos)
        << info.out;
}

}  // namespace
}  // namespace fillora
