// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/registry.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fifo.h"
#include "support/private_registry.h"

namespace fillora {
namespace {

using test::PrivateRegistry;
constexpr auto kCU = RegistryRoot::CurrentUser;
constexpr auto kCR = RegistryRoot::ClassesRoot;

// Walks the indexes from 0 until the first result that isn't kRegOk, so an error ends the list
// just as the last subkey does. An invalid key therefore gives an empty list, not a failure.
std::vector<std::string> Subkeys(const RegistryKey& key) {
    std::vector<std::string> names;
    std::string name;
    for (std::uint32_t i = 0; EnumRegistrySubkey(key, i, &name) == kRegOk; ++i)
        names.push_back(name);
    return names;
}

TEST(Registry, createReportsCreatedThenOpened_andMakesParents) {
    PrivateRegistry reg;
    RegistryKey key;
    int disposition = 0;
    ASSERT_EQ(CreateRegistryKey(kCU, "Software\\Vantro\\Fillora", &key, &disposition), kRegOk);
    EXPECT_EQ(disposition, kRegCreatedNewKey);
    // The same path in other letter case must reach the key made above, because lookups ignore
    // case. If they didn't, this call would report a new key.
    ASSERT_EQ(CreateRegistryKey(kCU, "software\\VANTRO\\fillora", &key, &disposition), kRegOk);
    EXPECT_EQ(disposition, kRegOpenedExistingKey);

    RegistryKey parent;
    // Nothing created this path by itself; it exists only as the parent of the key made above.
    ASSERT_EQ(OpenRegistryKey(kCU, "Software\\Vantro", &parent), kRegOk);
    EXPECT_EQ(Subkeys(parent), std::vector<std::string>{"Fillora"});  // first spelling kept
    // The two roots are separate trees.
    EXPECT_EQ(OpenRegistryKey(kCR, "Software", &parent), kRegErrorFileNotFound);
}

TEST(Registry, badPathsAreRefused) {
    PrivateRegistry reg;
    RegistryKey key;
    // The first three paths each hold an empty component: before a leading separator, after a
    // trailing one, and between two in a row. The last two hold control characters.
    for (const char* path : {"\\Software", "Software\\", "a\\\\b", "tab\tname", "new\nline"}) {
        EXPECT_EQ(CreateRegistryKey(kCU, path, &key, nullptr), kRegErrorInvalidParameter) << path;
    }
    // Both sides of the length limit for a key name: 256 characters are refused and 255 accepted.
    EXPECT_EQ(CreateRegistryKey(kCU, std::string(256, 'k'), &key, nullptr),
              kRegErrorInvalidParameter);
    EXPECT_EQ(CreateRegistryKey(kCU, std::string(255, 'k'), &key, nullptr), kRegOk);
}

TEST(Registry, queryFillsTheCallersBuffer_orReportsTheLengthItNeeds) {
    PrivateRegistry reg;
    RegistryKey key;
    ASSERT_EQ(CreateRegistryKey(kCU, "K", &key, nullptr), kRegOk);
    // Two bytes under a type that normally means four. The store keeps the length it was given and
    // doesn't pad or reject it, which the query below confirms by returning 2.
    const std::uint8_t two[] = {0x3c, 0x00};
    ASSERT_EQ(SetRegistryValue(key, "LvDate", kRegDword, two, 2), kRegOk);

    std::uint8_t buf[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    // The length goes both ways: it enters as the buffer's capacity and returns as the value's
    // size. One byte is too small for the two stored, so the call fails but still says how much
    // room is needed.
    std::uint32_t type = 0, length = 1;
    EXPECT_EQ(QueryRegistryValue(key, "LvDate", &type, buf, &length), kRegErrorMoreData);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(buf[0], 0xAA) << "a failed read copies nothing";

    // Set again because the failed call overwrote it with 2. A capacity larger than the value
    // shows that the result is the real size and not an echo of the capacity.
    length = 4;
    ASSERT_EQ(QueryRegistryValue(key, "lvdate", &type, buf, &length), kRegOk);
    EXPECT_EQ(type, kRegDword);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(buf[0], 0x3c);
    EXPECT_EQ(buf[1], 0x00);
    // Only the value's two bytes are written; the rest of the caller's buffer keeps its fill byte.
    EXPECT_EQ(buf[2], 0xAA);

    // Asking for the size with no buffer succeeds even at capacity 0, unlike the one-byte buffer
    // above, which gets kRegErrorMoreData.
    length = 0;
    EXPECT_EQ(QueryRegistryValue(key, "LvDate", nullptr, nullptr, &length), kRegOk);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(QueryRegistryValue(key, "Missing", nullptr, buf, &length), kRegErrorFileNotFound);
}

TEST(Registry, defaultValueAndStringHelpers) {
    PrivateRegistry reg;
    RegistryKey key;
    ASSERT_EQ(CreateRegistryKey(kCR, ".flra", &key, nullptr), kRegOk);
    // The empty name addresses the key's default value, which the file writes as @ instead of a
    // quoted name.
    ASSERT_EQ(SetRegistryString(key, "", "flrafile"), kRegOk);
    std::uint32_t length = 0;
    ASSERT_EQ(QueryRegistryValue(key, "", nullptr, nullptr, &length), kRegOk);
    // Eight characters and the terminator make nine units of two bytes, so 18 bytes. The string
    // helper below strips the terminator again.
    EXPECT_EQ(length, (8u + 1) * 2) << "UTF-16 with its terminator";
    std::string text;
    ASSERT_EQ(QueryRegistryString(key, "", &text), kRegOk);
    EXPECT_EQ(text, "flrafile");
    EXPECT_NE(reg.Text().find("[HKEY_CLASSES_ROOT\\.flra]\n@=\"flrafile\"\n"), std::string::npos);
}

TEST(Registry, subkeysEnumerateInAStableOrder) {
    PrivateRegistry reg;
    RegistryKey key;
    // Made in an order that is neither sorted nor the expected one. The last path passes through a
    // key that already exists and adds a level that must not show up when Shell is listed.
    for (const char* name :
         {"Shell\\print", "Shell\\Open", "Shell\\edit", "Shell\\Open\\Command"}) {
        ASSERT_EQ(CreateRegistryKey(kCR, std::string("flrafile\\") + name, &key, nullptr), kRegOk);
    }
    ASSERT_EQ(OpenRegistryKey(kCR, "flrafile\\Shell", &key), kRegOk);
    // Sorted without regard to case: comparing raw bytes would put the capital O of Open ahead of
    // edit.
    const std::vector<std::string> expected{"edit", "Open", "print"};
    EXPECT_EQ(Subkeys(key), expected);
    EXPECT_EQ(Subkeys(key), expected);
    std::string name;
    // Three subkeys take indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(EnumRegistrySubkey(key, 3, &name), kRegErrorNoMoreItems);
}

TEST(Registry, deleteRefusesAKeyWithSubkeys_andForgetsItsValues) {
    PrivateRegistry reg;
    RegistryKey key;
    ASSERT_EQ(CreateRegistryKey(kCR, "flrafile\\DefaultIcon", &key, nullptr), kRegOk);
    ASSERT_EQ(SetRegistryString(key, "", "/usr/bin/fillora,0"), kRegOk);

    // This key was made only as the parent of DefaultIcon. Deletion isn't recursive, so the child
    // has to go first.
    EXPECT_EQ(DeleteRegistryKey(kCR, "flrafile"), kRegErrorAccessDenied);
    EXPECT_EQ(DeleteRegistryKey(kCR, "flrafile\\DefaultIcon"), kRegOk);
    // The handle is still open but its key is gone. The write must report that and not bring the
    // key back, since the next delete expects to find nothing.
    EXPECT_EQ(SetRegistryString(key, "", "x"), kRegErrorKeyDeleted)
        << "the handle outlived its key";
    EXPECT_EQ(DeleteRegistryKey(kCR, "flrafile\\DefaultIcon"), kRegErrorFileNotFound);
    EXPECT_EQ(DeleteRegistryKey(kCR, "FLRAFILE"), kRegOk);
    // An empty path means the root itself, which can't be deleted.
    EXPECT_EQ(DeleteRegistryKey(kCR, ""), kRegErrorInvalidParameter);

    int disposition = 0;
    // The key is made again under the same name to show that the default value set earlier went
    // with the old key and doesn't reappear.
    ASSERT_EQ(CreateRegistryKey(kCR, "flrafile\\DefaultIcon", &key, &disposition), kRegOk);
    EXPECT_EQ(disposition, kRegCreatedNewKey);
    std::uint32_t length = 0;
    EXPECT_EQ(QueryRegistryValue(key, "", nullptr, nullptr, &length), kRegErrorFileNotFound);
}

TEST(Registry, closedOrUnopenedKeysAreRefused) {
    PrivateRegistry reg;
    RegistryKey key;
    std::string name;
    // A key that was never opened is refused as an invalid handle, the same answer a closed one
    // gets below.
    EXPECT_EQ(EnumRegistrySubkey(key, 0, &name), kRegErrorInvalidHandle);
    ASSERT_EQ(CreateRegistryKey(kCU, "K", &key, nullptr), kRegOk);
    CloseRegistryKey(&key);
    EXPECT_EQ(SetRegistryString(key, "v", "x"), kRegErrorInvalidHandle);
}

TEST(Registry, defaultLocationIsAPrivateFolderUnderTheConfigHome) {
    PrivateRegistry reg;
    // With the override out of the way, the path has to be worked out from XDG_CONFIG_HOME and
    // then HOME, both pointed inside the test's own folder so that the user's real settings aren't
    // touched.
    test::ScopedEnv noOverride("FILLORA_REGISTRY", std::nullopt);
    const std::string config = reg.dir().file("config");
    test::ScopedEnv configHome("XDG_CONFIG_HOME", config);
    test::ScopedEnv home("HOME", reg.dir().path().string());
    EXPECT_EQ(RegistryFilePath(), config + "/fillora/registry.reg");

    RegistryKey key;
    ASSERT_EQ(CreateRegistryKey(kCU, "K", &key, nullptr), kRegOk);
    struct stat st;
    ASSERT_EQ(::stat((config + "/fillora").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: the folder and the file are
    // open to their owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(RegistryFilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The XDG rules say a relative path here is to be ignored, so the location falls back to
    // .config under HOME.
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(RegistryFilePath(), reg.dir().file(".config/fillora/registry.reg"));
}

TEST(Registry, aLineThatCannotBeReadIsSkipped_andTheFileKeptAsideBeforeTheFirstChange) {
    PrivateRegistry reg;
    const std::string damaged =
        "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n"
        "\"kept\"=\"yes\"\n\"v\"=oops\n";
    reg.SetText(damaged);

    RegistryHive hive;
    bool isDamaged = false;
    std::size_t firstBadLine = 0;
    ASSERT_EQ(LoadRegistry(&hive, &isDamaged, &firstBadLine), kRegOk);
    EXPECT_TRUE(isDamaged);
    EXPECT_EQ(firstBadLine, 5u);
    RegistryKey key;
    ASSERT_EQ(OpenRegistryKey(kCU, "K", &key), kRegOk);
    std::string text;
    EXPECT_EQ(QueryRegistryString(key, "kept", &text), kRegOk);
    EXPECT_EQ(text, "yes");
    EXPECT_EQ(reg.Text(), damaged) << "reading never rewrites";
    EXPECT_TRUE(reg.DamagedCopies().empty());

    // The first change is what copies the damaged file aside, byte for byte, before the rewrite
    // drops the bad line. Loading and querying above left no copy.
    ASSERT_EQ(SetRegistryString(key, "new", "x"), kRegOk);
    EXPECT_EQ(reg.DamagedCopies(), std::vector<std::string>{damaged});
    ASSERT_EQ(LoadRegistry(&hive, &isDamaged), kRegOk);
    EXPECT_FALSE(isDamaged) << "the line that could not be read is gone from the new file";
    EXPECT_EQ(QueryRegistryString(key, "kept", &text), kRegOk);
    EXPECT_EQ(text, "yes");
    EXPECT_EQ(QueryRegistryString(key, "new", &text), kRegOk);

    // A second damaged file gets a name of its own; one that is no registry at all reads empty.
    reg.SetText("garbage");
    ASSERT_EQ(LoadRegistry(&hive, &isDamaged, &firstBadLine), kRegOk);
    EXPECT_TRUE(isDamaged);
    EXPECT_EQ(hive, RegistryHive{});
    // The damage alone makes no copy here either; this change does, which brings the count to two.
    ASSERT_EQ(CreateRegistryKey(kCU, "K", &key, nullptr), kRegOk);
    EXPECT_EQ(reg.DamagedCopies().size(), 2u);
}

TEST(Registry, aLinkedFileIsReplacedWhereItLives_andTheLinkStays) {
    namespace fs = std::filesystem;
    // A target starting with @ is absolute: the test folder's path takes the place of the @ at run
    // time, since it isn't known when this table is written.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // link -> target, made in order
        std::string file;                                        // where the store really is
    } cases[] = {
        {"relative", {{"registry.reg", "dotfiles/fillora.reg"}}, "dotfiles/fillora.reg"},
        {"absolute", {{"registry.reg", "@/dotfiles/fillora.reg"}}, "dotfiles/fillora.reg"},
        {"a link to a link",
         {{"registry.reg", "middle.reg"}, {"middle.reg", "dotfiles/fillora.reg"}},
         "dotfiles/fillora.reg"},
    };
    // In the second round the links dangle, so the first write has to create the file at the far
    // end of the chain and not in place of the link.
    for (const bool targetExists : {true, false}) {
        for (const auto& c : cases) {
            PrivateRegistry reg;
            const std::string root = reg.dir().path().string();
            fs::create_directory(root + "/dotfiles");
            for (const auto& [link, target] : c.links) {
                const std::string to = target[0] == '@' ? root + target.substr(1) : target;
                fs::create_symlink(to, root + "/" + link);
            }
            const std::string file = root + "/" + c.file;
            // The comment line is a marker: finding it after the rewrite shows that the existing
            // file was read through the link and its comments carried over.
            const std::string before =
                "Windows Registry Editor Version 5.00\n\n; mine\n[HKEY_CURRENT_USER\\K]\n";
            if (targetExists) {
                test::WriteBytes(file, {before.begin(), before.end()});
                ::chmod(file.c_str(), 0640);
            }

            RegistryKey key;
            ASSERT_EQ(CreateRegistryKey(kCU, "K", &key, nullptr), kRegOk) << c.what;
            ASSERT_EQ(SetRegistryString(key, "v", "x"), kRegOk) << c.what;
            for (const auto& [link, target] : c.links) {
                EXPECT_TRUE(fs::is_symlink(root + "/" + link)) << c.what << ": " << link;
            }
            const auto bytes = test::ReadBytes(file);
            const std::string text(bytes.begin(), bytes.end());
            EXPECT_NE(text.find("[HKEY_CURRENT_USER\\K]\n\"v\"=\"x\"\n"), std::string::npos)
                << c.what;
            EXPECT_EQ(text.find("; mine") != std::string::npos, targetExists) << c.what;
            struct stat st;
            ASSERT_EQ(::stat(file.c_str(), &st), 0);
            // A file that was already there keeps its 0640, which differs from the 0600 given to a
            // new one, so the two cases can't be confused.
            EXPECT_EQ(st.st_mode & 0777, targetExists ? 0640u : 0600u)
                << c.what << ": the file keeps its permissions";
            // Nothing else beside the file than its lock; no temporary anywhere.
            std::vector<std::string> files;
            for (const auto& e : fs::directory_iterator(root + "/dotfiles"))
                files.push_back(e.path().filename().string());
            std::sort(files.begin(), files.end());
            // The lock sits beside the real file, under that file's name, not beside the link.
            EXPECT_EQ(files, (std::vector<std::string>{"fillora.reg", "fillora.reg.lock"}))
                << c.what;
            std::string value;
            EXPECT_EQ(QueryRegistryString(key, "v", &value), kRegOk);
        }
    }
}

TEST(Registry, anythingButARegularFileIsRefusedWithoutWaitingOnIt) {
    PrivateRegistry reg;
    {
        // Opening a FIFO for reading normally blocks until a writer appears, so a plain open of
        // the registry path would hang here.
        test::ScopedFifo fifo(reg.file());
        ASSERT_TRUE(fifo.Made());
        RegistryHive hive;
        EXPECT_EQ(LoadRegistry(&hive, nullptr), kRegErrorNotAFile);
        RegistryKey key;
        EXPECT_EQ(CreateRegistryKey(kCU, "K", &key, nullptr), kRegErrorNotAFile);
        EXPECT_EQ(OpenRegistryKey(kCU, "K", &key), kRegErrorNotAFile);
        // A batch that couldn't load the file keeps the error: Commit returns it again and doesn't
        // write over what is there.
        RegistryBatch batch;
        EXPECT_EQ(batch.Opened(), kRegErrorNotAFile);
        EXPECT_EQ(batch.Commit(), kRegErrorNotAFile);
        EXPECT_EQ(fifo.ReadersFreed(), 0) << "something waited on the FIFO";
        EXPECT_TRUE(fifo.StillAFifo()) << "no write replaced it";
    }
    // The FIFO must leave the path before a folder can take it. The folder is the second kind of
    // non-file, refused with the same error.
    std::filesystem::remove(reg.file());
    std::filesystem::create_directory(reg.file());
    RegistryHive hive;
    EXPECT_EQ(LoadRegistry(&hive, nullptr), kRegErrorNotAFile);
    RegistryKey key;
    EXPECT_EQ(CreateRegistryKey(kCU, "K", &key, nullptr), kRegErrorNotAFile);
    EXPECT_TRUE(std::filesystem::is_directory(reg.file()));
}

TEST(Registry, aFolderThatCannotBeMadeFailsTheChange) {
    test::TempDir dir;
    // A regular file stands where the path needs a folder, so creating that folder fails whatever
    // the user's permissions are.
    test::WriteBytes(dir.file("not-a-folder"), {'x'});
    PrivateRegistry reg;
    // Set after the private registry is built, so that this path is the one in force for the calls
    // below.
    setenv("FILLORA_REGISTRY", dir.file("not-a-folder/registry.reg").c_str(), 1);
    RegistryKey key;
    EXPECT_EQ(CreateRegistryKey(kCU, "K", &key, nullptr), kRegErrorWriteFault);
    RegistryHive hive;
    EXPECT_EQ(LoadRegistry(&hive, nullptr), kRegOk) << "nothing there reads as empty";
}

TEST(Registry, aWriteThatDoesNotFitLeavesTheOldFileWhole) {
    PrivateRegistry reg;
    RegistryKey key;
    ASSERT_EQ(CreateRegistryKey(kCU, "Software\\Vantro\\Fillora", &key, nullptr), kRegOk);
    ASSERT_EQ(SetRegistryString(key, "DataPath", "/kept.flra"), kRegOk);
    const std::string before = reg.Text();

    // The size limit applies to a whole process and would also hit the test runner's own files, so
    // the failing write happens in a child.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // A disk that is full after a few more bytes: the rewrite comes up short.
        std::signal(SIGXFSZ, SIG_IGN);
        // Sixteen bytes beyond the present file are far too few for a 4096-byte value, so the
        // rewrite stops partway.
        const rlimit limit{before.size() + 16, before.size() + 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::vector<std::uint8_t> big(4096, 0x5a);
        // _exit skips destructors and exit handlers, so the child doesn't clean up the folder the
        // parent still has to inspect. The result travels back as the exit status: 0 means the
        // expected error was returned.
        _exit(SetRegistryValue(key, "Big", kRegBinary, big.data(), 4096) == kRegErrorWriteFault
                  ? 0
                  : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the failure is reported";
    EXPECT_EQ(reg.Text(), before);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(reg.dir().path())) {
        files.push_back(e.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"registry.reg", "registry.reg.lock"}))
        << "no temporary left";
}

TEST(Registry, aChangeSweepsOnlyTheTemporariesThatReadAsARegistry) {
    PrivateRegistry reg;
    RegistryKey key;
    ASSERT_EQ(CreateRegistryKey(kCU, "Software\\Vantro\\Fillora", &key, nullptr), kRegOk);
    const std::string registry = reg.Text();
    // Puts a file next to the registry and, if asked, makes it look an hour old. UTIME_OMIT leaves
    // the access time alone; only the modification time moves back.
    const auto plant = [&](const std::string& name, const std::string& text, bool old) {
        const std::string path = reg.dir().file(name);
        test::WriteBytes(path, {text.begin(), text.end()});
        if (old) {
            const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        }
    };
    plant("registry.reg.Ab12Cd", registry, true);  // what a killed commit leaves: goes
    // From here each file misses one condition for being swept: this one isn't a registry, the
    // next is too recent, the third has a seven-character suffix instead of six, and the last is
    // empty.
    plant("registry.reg.notes1", "my notes\n", true);
    plant("registry.reg.fresh1", registry, false);
    plant("registry.reg.toolong", registry, true);
    plant("registry.reg.empty1", "", true);
    // An ordinary change does the sweeping; the test makes no separate cleanup call.
    ASSERT_EQ(SetRegistryString(key, "DataPath", "/a.flra"), kRegOk);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(reg.dir().path()))
        files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"registry.reg", "registry.reg.empty1",
                                               "registry.reg.fresh1", "registry.reg.lock",
                                               "registry.reg.notes1", "registry.reg.toolong"}));
}

TEST(Registry, aChangeThatWouldMakeTheFileTooLargeToReadIsRefused) {
    PrivateRegistry reg;
    RegistryKey key;
    ASSERT_EQ(CreateRegistryKey(kCU, "K", &key, nullptr), kRegOk);
    ASSERT_EQ(SetRegistryString(key, "kept", "yes"), kRegOk);
    const std::string before = reg.Text();
    {
        RegistryBatch batch;
        const std::vector<std::uint8_t> big(kRegMaxValueBytes, 0x5a);  // 3 MB of text each
        // Each value is within the limit for one value, so every call succeeds. Together the 24
        // come to about 72 MB of text, and only Commit, which has the whole file to write, refuses
        // them.
        for (int i = 0; i < 24; ++i) {
            ASSERT_EQ(SetRegistryValue(key, "big" + std::to_string(i), kRegBinary, big.data(),
                                       static_cast<std::uint32_t>(big.size())),
                      kRegOk);
        }
        EXPECT_EQ(batch.Commit(), kRegErrorWriteFault);
    }
    EXPECT_EQ(reg.Text(), before);
    std::string text;
    // With the batch gone, the open handle reads the stored file again and finds the earlier value
    // intact.
    EXPECT_EQ(QueryRegistryString(key, "kept", &text), kRegOk);
}

TEST(Registry, aBatchWritesOnceAtCommit_andSeesItsOwnChanges) {
    PrivateRegistry reg;
    RegistryKey key;
    ASSERT_EQ(CreateRegistryKey(kCU, "K", &key, nullptr), kRegOk);
    const std::string before = reg.Text();
    {
        RegistryBatch batch;
        RegistryKey sub;
        int disposition = 0;
        ASSERT_EQ(CreateRegistryKey(kCU, "K\\Sub", &sub, &disposition), kRegOk);
        EXPECT_EQ(disposition, kRegCreatedNewKey);
        ASSERT_EQ(SetRegistryString(sub, "v", "x"), kRegOk);
        std::string text;
        EXPECT_EQ(QueryRegistryString(sub, "v", &text), kRegOk);
        EXPECT_EQ(text, "x");
        // The new key and value are visible to reads inside the batch while the file on disk is
        // still unchanged.
        EXPECT_EQ(reg.Text(), before);
        EXPECT_EQ(batch.Commit(), kRegOk);
    }
    EXPECT_NE(reg.Text().find("[HKEY_CURRENT_USER\\K\\Sub]\n\"v\"=\"x\"\n"), std::string::npos);

    {
        RegistryBatch abandoned;
        // Succeeds within the batch only. The outer batch ends its scope without Commit, so the
        // key is still there afterwards.
        ASSERT_EQ(DeleteRegistryKey(kCU, "K\\Sub"), kRegOk);
        RegistryBatch inner;  // joins the outer batch
        ASSERT_EQ(SetRegistryString(key, "w", "y"), kRegOk);
        // The inner Commit reports success but writes nothing by itself; the outcome rests with
        // the outer batch. That is why w is missing below although this call returned kRegOk.
        EXPECT_EQ(inner.Commit(), kRegOk);
    }
    RegistryKey sub;
    EXPECT_EQ(OpenRegistryKey(kCU, "K\\Sub", &sub), kRegOk)
        << "a batch without Commit writes nothing";
    std::string text;
    EXPECT_EQ(QueryRegistryString(key, "w", &text), kRegErrorFileNotFound);
}

}  // namespace
}  // namespace fillora
