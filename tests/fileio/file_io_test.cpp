// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/file_io.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fifo.h"
#include "support/in_child.h"
#include "support/temp_dir.h"

namespace fillora::fileio {
namespace {

using test::TempDir;

// Tests the file helpers on real files, folders, links and FIFOs: opening with a check of the file
// kind, reading up to a cap, mapping under a lease, taking paths apart and replacing a file whole.
// Most tests set up a temporary folder, call one helper and look at the error kind as well as at
// what is left on disk. The small functions here read, write and list files without the helpers
// under test, so a fault in those cannot hide itself.
std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates and rewrites the file in place, so an existing file stays the same inode. The stream
// is a temporary, closed at the end of the statement, so the text is in the file on return.
void Put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    // Keeps the permission bits and the set-id and sticky bits, and drops the file type. The
    // zeroed struct makes a failed stat give 0.
    return st.st_mode & 07777;
}

// The names in the folder, to see that no temporary is left behind.
std::vector<std::string> Names(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    // A folder is listed in no fixed order, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileIoOpen, refusesWhatIsNoRegularFileWithoutWaitingAndReadsBlockingOtherwise) {
    TempDir dir;
    test::ScopedFifo fifo(dir.file("pipe"));
    ASSERT_TRUE(fifo.Made());
    std::filesystem::create_directory(dir.file("folder"));
    Put(dir.file("file"), "abc");
    // A relative target is looked up from the link's own folder, not from the working directory.
    std::filesystem::create_symlink("file", dir.file("link"));

    FileError error;
    // A plain open for reading would wait for a writer, so a mistake here shows as a test that
    // hangs.
    EXPECT_FALSE(OpenRegular(dir.file("pipe"), O_RDONLY, &error).valid());
    EXPECT_EQ(error.kind, FileErrorKind::NotAFile);
    EXPECT_EQ(error.path, dir.file("pipe"));
    EXPECT_EQ(fifo.ReadersFreed(), 0);
    EXPECT_FALSE(OpenRegular(dir.file("folder"), O_RDONLY, &error).valid());
    EXPECT_EQ(error.kind, FileErrorKind::NotAFile);
    EXPECT_FALSE(OpenRegular(dir.file("missing"), O_RDONLY, &error).valid());
    EXPECT_EQ(error.kind, FileErrorKind::NotFound);
    EXPECT_EQ(error.sysError, ENOENT);
    // Refused only because of O_NOFOLLOW: the same link opens below without it.
    EXPECT_FALSE(OpenRegular(dir.file("link"), O_RDONLY | O_NOFOLLOW, &error).valid());
    EXPECT_EQ(error.kind, FileErrorKind::LinkRefused);
    EXPECT_FALSE(OpenRegular(dir.file("new"), O_RDWR | O_CREAT, &error).valid())
        << "an open that checks a file never makes one";
    EXPECT_FALSE(std::filesystem::exists(dir.file("new")));

    struct stat st {};
    const UniqueFd fd = OpenRegular(dir.file("link"), O_RDONLY, &error, &st);
    ASSERT_TRUE(fd.valid());
    EXPECT_TRUE(error.ok());
    // The 3 bytes of "abc", so the details are those of the target; the link itself would report
    // 4, the length of "file".
    EXPECT_EQ(st.st_size, 3);
    EXPECT_EQ(::fcntl(fd.get(), F_GETFL) & O_NONBLOCK, 0) << "blocking again once checked";
    // Set although the caller did not ask for O_CLOEXEC, so the descriptor does not pass to a
    // program started later.
    EXPECT_EQ(::fcntl(fd.get(), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
}

TEST(FileIoRead, readsUpToItsCapAndNeverAPartOfALargerFile) {
    TempDir dir;
    Put(dir.file("f"), std::string(100, 'x'));
    // Old content that a read has to replace, not add to.
    std::string text = "stale";
    FileError error;
    // The cap is inclusive: 100 bytes fit a cap of 100, and the next call refuses them at 99.
    EXPECT_TRUE(ReadRegularFile(dir.file("f"), 100, text, &error));
    EXPECT_EQ(text, std::string(100, 'x'));
    struct stat st {};
    EXPECT_FALSE(ReadRegularFile(dir.file("f"), 99, text, &error, &st));
    EXPECT_EQ(error.kind, FileErrorKind::TooLarge);
    // A refused read empties the text, so a caller cannot take the earlier content for this
    // file's.
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(st.st_size, 100) << "what was opened is described even when too large";
    EXPECT_FALSE(ReadRegularFile(dir.path().string(), 100, text, &error));
    EXPECT_EQ(error.kind, FileErrorKind::NotAFile);
}

TEST(FileIoRead, aFileThatGrowsPastTheCapWhileReadIsTooLarge) {
    // /proc files report size 0 and hold more: the cap is kept while reading.
    std::string text;
    FileError error;
    EXPECT_FALSE(ReadRegularFile("/proc/self/maps", 10, text, &error));
    EXPECT_EQ(error.kind, FileErrorKind::TooLarge);
    // The bytes read before the cap was passed are dropped as well.
    EXPECT_TRUE(text.empty());
}

// Whether `path` can be opened to write now, without waiting.
bool OpensToWrite(const std::string& path) {
    // While a lease is held on the file, O_NONBLOCK makes the open fail at once with EWOULDBLOCK
    // instead of waiting for the lease to end.
    const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    return fd.valid();
}

TEST(FileIoMap, mapsAFileNobodyWritesAndHoldsOffWritersWhileMapped) {
    TempDir dir;
    const std::string path = dir.file("f");
    Put(path, "date,odometer\n2024-01-02,100\n");
    MappedFile mapped;
    // Mapping depends on a read lease, which not every file system grants, so a failure here skips
    // the test.
    if (!MapRegularFile(path, 100, mapped)) GTEST_SKIP() << "no read leases on this file system";
    EXPECT_EQ(mapped.bytes(), "date,odometer\n2024-01-02,100\n");
    EXPECT_FALSE(OpensToWrite(path)) << "a writer waits until the bytes go";
    // errno comes from the open inside OpensToWrite, so nothing that could change it may be put in
    // between.
    EXPECT_EQ(errno, EWOULDBLOCK);
    // The move hands over the mapping and its lease together, and the source must then report
    // itself empty.
    MappedFile moved(std::move(mapped));
    EXPECT_FALSE(mapped.valid());
    EXPECT_TRUE(mapped.bytes().empty());
    EXPECT_EQ(moved.bytes().substr(0, 4), "date");
    // Gives up the bytes and the lease, after which the same open for writing succeeds.
    moved.Reset();
    EXPECT_FALSE(moved.valid());
    EXPECT_TRUE(OpensToWrite(path)) << "and writes once they are gone";
}

TEST(FileIoMap, mapsNothingItCannotHoldUnchanged) {
    TempDir dir;
    Put(dir.file("f"), std::string(100, 'x'));
    Put(dir.file("empty"), "");
    MappedFile mapped;
    // A first mapping that works shows that leases are available, so the refusals below have their
    // own causes.
    if (!MapRegularFile(dir.file("f"), 100, mapped)) GTEST_SKIP() << "no read leases here";
    mapped.Reset();
    {
        // Open to write elsewhere: its bytes could change under the mapping.
        const UniqueFd writer(::open(dir.file("f").c_str(), O_WRONLY | O_CLOEXEC));
        // Without an open writer the refusal below would prove nothing. The inner scope closes it
        // again before the next cases, which would otherwise fail for this reason instead of
        // theirs.
        ASSERT_TRUE(writer.valid());
        EXPECT_FALSE(MapRegularFile(dir.file("f"), 100, mapped));
        EXPECT_FALSE(mapped.valid());
    }
    EXPECT_FALSE(MapRegularFile(dir.file("f"), 99, mapped)) << "larger than the cap";
    // An empty file has nothing to map, and mmap itself rejects a length of zero.
    EXPECT_FALSE(MapRegularFile(dir.file("empty"), 100, mapped));
    EXPECT_FALSE(MapRegularFile(dir.path().string(), 100, mapped)) << "a folder";
    EXPECT_FALSE(MapRegularFile(dir.file("none"), 100, mapped));
    EXPECT_FALSE(mapped.valid());
    // Held by one mapping, the file can be mapped again: readers share the lease.
    ASSERT_TRUE(MapRegularFile(dir.file("f"), 100, mapped));
    MappedFile second;
    // Both mappings exist at once here, the first being still held.
    EXPECT_TRUE(MapRegularFile(dir.file("f"), 100, second));
    EXPECT_EQ(second.bytes(), mapped.bytes());
}

TEST(FileIoPaths, takesPathsApartAndFollowsLinks) {
    // The extension starts at the last point of the name, so "Car.flra.bak" has the stem
    // "Car.flra". A name that starts with its only point is all extension and has an empty stem.
    // Repeated slashes count as one, and a path without a folder gets ".".
    const struct {
        const char *path, *folder, *name, *stem, *extension;
    } cases[] = {
        {"a/b/Car.flra", "a/b", "Car.flra", "Car", ".flra"},
        {"/Car.FLRA", "/", "Car.FLRA", "Car", ".FLRA"},
        {"Car.flra", ".", "Car.flra", "Car", ".flra"},
        {"a//c", "a", "c", "c", ""},
        {"//c", "/", "c", "c", ""},
        {"dir.flra/notes", "dir.flra", "notes", "notes",
         ""},  // a point in a folder is no extension
        {"/a/.flra", "/a", ".flra", "", ".flra"},
        {"/a/Car.flra.bak", "/a", "Car.flra.bak", "Car.flra", ".bak"},
        {"/a/", "/a", "", "", ""},
    };
    for (const auto& c : cases) {
        const PathParts parts = SplitFolderAndName(c.path);
        EXPECT_EQ(parts.folder, c.folder) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(StemOf(c.path), c.stem) << c.path;
        EXPECT_EQ(ExtensionOf(c.path), c.extension) << c.path;
        // Where a name has no extension this asks for the empty one, which has to match too.
        EXPECT_TRUE(HasExtension(c.path, c.extension)) << c.path;
    }
    // Letter case does not matter, but the whole extension has to match: one letter fewer or more
    // is refused below.
    EXPECT_TRUE(HasExtension("/a/CAR.Flra", ".flra"));
    EXPECT_FALSE(HasExtension("/a/Car.flr", ".flra"));
    EXPECT_FALSE(HasExtension("/a/Car.flrax", ".flra"));

    TempDir dir;
    std::filesystem::create_directory(dir.file("real"));
    Put(dir.file("real/target"), "t");
    std::filesystem::create_symlink("real/target", dir.file("hop1"));
    std::filesystem::create_symlink(dir.file("hop1"), dir.file("hop2"));
    std::filesystem::create_symlink("nowhere", dir.file("dangling"));
    std::filesystem::create_symlink("loop", dir.file("loop"));
    // Two hops: hop2 holds a full path to hop1, whose relative target is then resolved from the
    // folder of hop1.
    EXPECT_EQ(FollowLinks(dir.file("hop2")), dir.file("real/target"));
    EXPECT_EQ(FollowLinks(dir.file("real/target")), dir.file("real/target"));
    // The result is where the missing target would be, so a caller can create the file there.
    EXPECT_EQ(FollowLinks(dir.file("dangling")), dir.file("nowhere"));
    // A link to itself has no end to reach; the path comes back as it was given.
    EXPECT_EQ(FollowLinks(dir.file("loop")), dir.file("loop"));
}

TEST(FileIoReplace, replacesWholeKeepingModeAndLinkAndLeavesNoTemporary) {
    TempDir dir;
    Put(dir.file("real"), "old");
    ::chmod(dir.file("real").c_str(), 0640);
    std::filesystem::create_symlink("real", dir.file("link"));
    FileError error;
    // Goes through the link on purpose: a rename onto the link's own name would put a plain file
    // in its place and leave "real" old.
    ASSERT_TRUE(ReplaceFile(dir.file("link"), "new text", {}, &error)) << error.sysError;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link"))) << "the link stays a link";
    EXPECT_EQ(Text(dir.file("real")), "new text");
    EXPECT_EQ(ModeOf(dir.file("real")), 0640u);

    ReplaceOptions fresh;
    // Applies where no file exists yet. The replacement above kept the 0640 of the old file
    // instead.
    fresh.newFileMode = 0644;
    ASSERT_TRUE(ReplaceFile(dir.file("made"), "", fresh, &error));
    EXPECT_EQ(ModeOf(dir.file("made")), 0644u);
    EXPECT_EQ(Text(dir.file("made")), "");
    ReplaceOptions forced;
    // Takes precedence over the mode of the existing file, which goes from 0644 to 0600.
    forced.mode = 0600;
    ASSERT_TRUE(ReplaceFile(dir.file("made"), "x", forced, &error));
    EXPECT_EQ(ModeOf(dir.file("made")), 0600u);
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"link", "made", "real"}));
}

TEST(FileIoReplace, aRefusalOrFailureAtAnyStepLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    Put(dir.file("f"), "old");
    test::ScopedFifo fifo(dir.file("pipe"));
    FileError error;
    EXPECT_FALSE(ReplaceFile(dir.file("pipe"), "x", {}, &error));
    EXPECT_EQ(error.kind, FileErrorKind::NotAFile);
    EXPECT_TRUE(fifo.StillAFifo());

    ReplaceOptions abandon;
    // Shows that the hook was reached, so the failure came from its answer and not from an earlier
    // step.
    bool asked = false;
    abandon.beforeRename = [&] {
        asked = true;
        // The temporary is whole and synced by now, under its own name.
        return false;
    };
    EXPECT_FALSE(ReplaceFile(dir.file("f"), "new", abandon, &error));
    EXPECT_TRUE(asked);
    EXPECT_EQ(Text(dir.file("f")), "old");

    // A full disk, as a file-size limit in a child.
    const int status = test::InChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are 4 bytes, and the 12 of "far too long" cannot fit.
        const rlimit limit{4, 4};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        FileError full;
        if (ReplaceFile(dir.file("f"), "far too long", {}, &full)) return 1;
        // The child returns 0 for the right failure, 1 if the replacement went through and 2 for
        // another kind of error.
        return full.kind == FileErrorKind::DiskFull ? 0 : 2;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Text(dir.file("f")), "old");
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"f", "pipe"}));

    // The folder for the temporary does not exist, so the replacement cannot even begin.
    EXPECT_FALSE(ReplaceFile(dir.file("no/such/folder"), "x", {}, &error));
    EXPECT_EQ(error.kind, FileErrorKind::NotFound);
}

TEST(FileIoReplace, renameNoReplaceAndExchangeNeverOverwriteWhatChanged) {
    TempDir dir;
    // The renames below take bare names and look them up in this open folder.
    const UniqueFd folder(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    Put(dir.file("a"), "a");
    Put(dir.file("b"), "b");
    // A plain rename would replace "b" without a word; this one has to fail and leave both files.
    EXPECT_FALSE(RenameNoReplace(folder.get(), "a", "b"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(Text(dir.file("b")), "b");
    EXPECT_TRUE(RenameNoReplace(folder.get(), "a", "c"));
    EXPECT_EQ(Text(dir.file("c")), "a");
    EXPECT_FALSE(std::filesystem::exists(dir.file("a")));

    // "b" is the file read; "c" its finished replacement.
    struct stat old {
    }, ours{};
    // Records the file as it is now and keeps it open, so that the exchange can later tell whether
    // "b" is still that file in that state.
    const UniqueFd oldFd = OpenRegular(dir.file("b"), O_RDONLY, nullptr, &old);
    ::stat(dir.file("c").c_str(), &ours);
    // The size goes from 1 byte to 17, so the recorded details differ even if the clock has not
    // moved on.
    Put(dir.file("b"), "written meanwhile");  // the same file, written to by someone else
    FileError error;
    // The old details no longer match, so the exchange is refused and "c" stays ready for the
    // second try.
    EXPECT_FALSE(ExchangeIfUnchanged(folder.get(), "c", ours, "b", oldFd.get(), old, &error));
    EXPECT_EQ(error.kind, FileErrorKind::ChangedMeanwhile);
    EXPECT_EQ(Text(dir.file("b")), "written meanwhile");

    // Taken from the same descriptor after the write, so these details describe the file as it is
    // and the next exchange can succeed.
    struct stat now {};
    ::fstat(oldFd.get(), &now);
    bool checked = false;
    EXPECT_TRUE(ExchangeIfUnchanged(folder.get(), "c", ours, "b", oldFd.get(), now, &error,
                                    [&] { checked = true; }));
    EXPECT_TRUE(checked);
    // "c" is the former "a", so its one letter is now the content of "b".
    EXPECT_EQ(Text(dir.file("b")), "a");
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"b"})) << "the old file went";
}

}  // namespace
}  // namespace fillora::fileio
