// SPDX-License-Identifier: GPL-3.0-or-later
//
// Real faults during rewrites: a file size limit, a process killed at every
// step, a read-only folder, a log removed or replaced meanwhile, and two
// processes writing at once. Afterwards the log must hold exactly its old or its
// new content.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "logdata/log_store.h"
#include "logdata/log_test_files.h"
#include "logdata/rewrite_hook.h"
#include "support/in_child.h"
#include "support/no_hard_links.h"
#include "support/small_tmpfs.h"

namespace fillora {
namespace {

using detail::RewriteStep;
using test::Fill;
using test::InChild;
using test::LogBytes;
using test::OtherFiles;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
namespace fs = std::filesystem;

// An operation under test, with what the log holds after it succeeds.
struct Operation {
    const char* name;
    std::function<bool(const std::string&, LogStatus*)> run;
    std::vector<FillUpRecord> after;
};

// 20,000 records: the log spans several read blocks, so faults strike mid-copy.
std::vector<FillUpRecord> ManyRecords() {
    std::vector<FillUpRecord> records;
    for (int i = 0; i < 20'000; ++i) records.push_back(Fill(10.0 * i, i % 40));
    return records;
}

std::vector<Operation> Operations(const std::vector<FillUpRecord>& before) {
    auto inserted = before;
    inserted.insert(inserted.begin() + 1000, Fill(9995, 99));
    auto deleted = before;
    deleted.erase(deleted.begin() + 7);
    auto replaced = before;
    replaced.erase(replaced.begin() + 3);
    replaced.push_back(Fill(1e9, 99));
    return {
        {"insert",
         [](const std::string& log, LogStatus* s) {
             return InsertRecord(log, -1, Fill(9995, 99), s);
         },
         inserted},
        {"delete", [](const std::string& log, LogStatus* s) { return DeleteRecord(log, 7, s); },
         deleted},
        {"replace",
         [](const std::string& log, LogStatus* s) {
             return InsertRecord(log, 3, Fill(1e9, 99), s);
         },
         replaced},
    };
}

class LogStoreFaultTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string log = dir.file("Car.flra");
    std::vector<FillUpRecord> records = ManyRecords();
    std::vector<std::uint8_t> oldBytes = LogBytes(records, 0);

    std::vector<std::string> Leftovers() const { return OtherFiles(dir.path(), "Car.flra"); }
    void ClearLeftovers() const {
        for (const auto& name : Leftovers()) fs::remove(dir.path() / name);
    }
};

// Where a deletion's copy can be the old log's file by a second name, and
// where it must be written (a file system without hard links).
struct LinkMode {
    const char* name;
    bool links;
};
constexpr LinkMode kLinkModes[] = {{"with links", true}, {"without links", false}};

// Runs `body` in a child under `mode`; false (with a message) where a file
// system without links cannot be had.
bool InChildUnder(const LinkMode& mode, const std::function<int()>& body, int& status) {
    status = InChild([&] {
        if (!mode.links && !test::RefuseHardLinks()) return test::kNoLinkRefusal;
        return body();
    });
    if (WIFEXITED(status) && WEXITSTATUS(status) == test::kNoLinkRefusal) {
        std::printf("skipped %s: this system does not let a process refuse its own links\n",
                    mode.name);
        return false;
    }
    return true;
}

TEST_F(LogStoreFaultTest, aFileSizeLimitFailsTheRewriteAndKeepsTheOldLog) {
    const std::uint64_t size = oldBytes.size();
    for (const LinkMode& mode : kLinkModes) {
        for (const auto& op : Operations(records)) {
            const auto newBytes = LogBytes(op.after, 0);
            for (const std::uint64_t limit : {std::uint64_t{0}, std::uint64_t{1000},
                                              std::uint64_t{250'000}, size - 24, size, size + 24}) {
                const std::string what =
                    std::string(op.name) + " " + mode.name + " " + std::to_string(limit);
                WriteBytes(log, oldBytes);
                int status = 0;
                const bool ran = InChildUnder(
                    mode,
                    [&] {
                        // Past the limit a write is short, then fails with EFBIG instead of the
                        // signal.
                        signal(SIGXFSZ, SIG_IGN);
                        const rlimit lim{limit, limit};
                        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return 100;
                        LogStatus s;
                        if (op.run(log, &s)) return 0;
                        return s.error == LogError::DiskFull ? 1 : 50 + static_cast<int>(s.error);
                    },
                    status);
                if (!ran) break;
                ASSERT_TRUE(WIFEXITED(status)) << what;
                const int code = WEXITSTATUS(status);
                // Nothing may be written that is larger than the limit; a copy the
                // deletion writes is as large as the old log, one by a second name
                // writes nothing.
                const bool writesCopy = std::string(op.name) != "insert" && !mode.links;
                const bool fits = newBytes.size() <= limit && (!writesCopy || size <= limit);
                EXPECT_EQ(code, fits ? 0 : 1) << what;
                EXPECT_EQ(ReadBytes(log), code == 0 ? newBytes : oldBytes) << what;
                EXPECT_EQ(Leftovers(), std::vector<std::string>{}) << what;
            }
        }
    }
}

TEST_F(LogStoreFaultTest, aFullFileSystemFailsTheRewriteAndKeepsTheOldLog) {
    // A 64 KiB file system in a mount namespace of the child's own: room for the
    // log but not for a second copy of it.
    const std::string small = dir.file("small");
    fs::create_directory(small);
    const std::string smallLog = small + "/Car.flra";
    std::vector<FillUpRecord> few(records.begin(), records.begin() + 1500);  // 36 KB
    const auto before = LogBytes(few);
    const auto ops = Operations(few);
    const int status = InChild([&] {
        if (!test::MountSmallTmpfs(small, "size=64k")) return test::kNoSmallTmpfs;
        for (std::size_t i = 0; i < ops.size(); ++i) {
            const int base = 10 * static_cast<int>(i + 1);
            WriteBytes(smallLog, before);
            if (ReadBytes(smallLog) != before) return base;
            LogStatus s;
            if (ops[i].run(smallLog, &s)) return base + 1;
            if (s.error != LogError::DiskFull) return base + 2;
            if (ReadBytes(smallLog) != before) return base + 3;
            if (!OtherFiles(small, "Car.flra").empty()) return base + 4;
        }
        return 0;
    });
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == test::kNoSmallTmpfs) GTEST_SKIP() << test::SmallTmpfsMissing();
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "operation " << WEXITSTATUS(status) / 10 << ", check " << WEXITSTATUS(status) % 10;
}

RewriteStep g_killAt;
void KillAtStep(RewriteStep step) {
    if (step == g_killAt) raise(SIGKILL);
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

TEST_F(LogStoreFaultTest, aProcessKilledAtAnyStepLeavesTheOldOrTheNewLog) {
    const RewriteStep steps[] = {RewriteStep::CopyCreated,  RewriteStep::TempCreated,
                                 RewriteStep::BlockWritten, RewriteStep::TempWritten,
                                 RewriteStep::CopyPlaced,   RewriteStep::TempSynced,
                                 RewriteStep::Checked,      RewriteStep::Renamed,
                                 RewriteStep::CopyRemoved,  RewriteStep::FolderSynced};
    for (const LinkMode& mode : kLinkModes) {
        for (const auto& op : Operations(records)) {
            const auto newBytes = LogBytes(op.after, 0);
            const bool copies = std::string(op.name) != "insert";
            for (const RewriteStep step : steps) {
                if (!copies &&
                    (step == RewriteStep::CopyCreated || step == RewriteStep::CopyPlaced ||
                     step == RewriteStep::CopyRemoved))
                    continue;
                // A copy by a second name is no file of its own to create.
                if (mode.links && step == RewriteStep::CopyCreated) continue;
                WriteBytes(log, oldBytes);
                ClearLeftovers();
                g_killAt = step;
                int status = 0;
                const bool ran = InChildUnder(
                    mode,
                    [&] {
                        detail::SetRewriteHook(KillAtStep);
                        op.run(log, nullptr);
                        return 0;
                    },
                    status);
                if (!ran) break;
                const std::string what = std::string(op.name) + " " + mode.name + " step " +
                                         std::to_string(static_cast<int>(step));
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << what;
                const bool replaced = step >= RewriteStep::Renamed;
                EXPECT_EQ(ReadBytes(log), replaced ? newBytes : oldBytes) << what;
                EXPECT_EQ(CountRecords(log), (replaced ? op.after : records).size()) << what;
                // The copy has its fixed name only once it is whole: a killed deletion
                // leaves either no copy or one holding all of the old content, which
                // then blocks the next deletion until the user has looked at it.
                const bool copyLeft =
                    copies && step >= RewriteStep::CopyPlaced && step < RewriteStep::CopyRemoved;
                const std::string copy = dir.file(kDeletionCopyName);
                EXPECT_EQ(fs::exists(copy), copyLeft) << what;
                if (copyLeft) {
                    // With links the copy is the old log's own file, never written.
                    EXPECT_EQ(SameFile(copy, log), mode.links && !replaced) << what;
                    EXPECT_EQ(fs::hard_link_count(copy), 1u + (mode.links && !replaced)) << what;
                    EXPECT_EQ(ReadBytes(copy), oldBytes) << what;
                    EXPECT_FALSE(HoldsForeignDeletionCopy(log)) << what;
                    // Once the log has been replaced, the copy is known to be left over
                    // from a finished deletion and may go; before, it is the user's to
                    // judge.
                    const LogError pending =
                        replaced ? LogError::LeftoverDeletionCopy : LogError::PendingDeletionCopy;
                    LogStatus s;
                    EXPECT_FALSE(DeleteRecord(log, 0, &s)) << what;
                    EXPECT_EQ(s.error, pending) << what;
                    EXPECT_FALSE(InsertRecord(log, 0, Fill(-5), &s)) << what;
                    EXPECT_EQ(s.error, pending) << what;
                    EXPECT_EQ(RemoveLeftoverDeletionCopy(log, &s), replaced) << what;
                    EXPECT_EQ(fs::exists(copy), !replaced) << what;
                    EXPECT_EQ(ReadBytes(log), replaced ? newBytes : oldBytes) << what;
                    fs::remove(copy);
                }
                EXPECT_EQ(fs::hard_link_count(log), 1u) << what;
                // What the kill left under temporary names goes with the next
                // rewrite in the folder once it is old enough to be surely dead,
                // but only where its content proves it ours: a temporary killed
                // before its first byte stays, empty.
                for (const auto& name : Leftovers()) {
                    const timespec longAgo[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
                    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file(name).c_str(), longAgo, 0), 0);
                }
                EXPECT_TRUE(InsertRecord(log, -1, Fill(-1))) << what;
                for (const auto& name : Leftovers())
                    EXPECT_EQ(fs::file_size(dir.file(name)), 0u) << what << " left " << name;
                const bool killedEmpty =
                    step == RewriteStep::TempCreated || step == RewriteStep::CopyCreated;
                EXPECT_EQ(Leftovers().empty(), !killedEmpty) << what;
            }
        }
    }
}

TEST_F(LogStoreFaultTest, aReadOnlyFolderFailsEveryRewriteAndCreatesNothing) {
    const std::string folder = dir.file("ro");
    fs::create_directory(folder);
    const std::string roLog = folder + "/Van.flra";
    WriteBytes(roLog, LogBytes({Fill(10), Fill(20)}));
    const auto before = ReadBytes(roLog);
    // An unprivileged user must reach the folder; root ignores permissions, so
    // the child gives up root first.
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(roLog.c_str(), 0644);
    ::chmod(folder.c_str(), 0555);
    // The log itself is the user's to write; only its folder is not.
    if (geteuid() == 0) {
        ASSERT_EQ(::chown(roLog.c_str(), 65534, 65534), 0);
    }
    const int status = InChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 100;
        LogStatus s;
        if (InsertRecord(roLog, -1, Fill(15), &s) || s.error != LogError::FolderNotWritable)
            return 1;
        if (DeleteRecord(roLog, 0, &s) || s.error != LogError::FolderNotWritable) return 2;
        if (InsertRecord(roLog, 1, Fill(15), &s) || s.error != LogError::FolderNotWritable)
            return 3;
        if (CountRecords(folder + "/New.flra", &s) != 0 || s.error != LogError::NotFound) return 4;
        FillUpRecord r;
        if (!ReadRecord(roLog, 1, r) || r != Fill(20) || CountRecords(roLog) != 2) return 5;
        return 0;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(roLog), before);
    EXPECT_EQ(OtherFiles(folder, "Van.flra"), std::vector<std::string>{});
}

// What another program does to the log while our rewrite is under way, and when.
std::function<void()> g_meddle;
RewriteStep g_meddleAt;
void MeddleWhenWritten(RewriteStep step) {
    if (step == g_meddleAt && g_meddle) g_meddle();
}

TEST_F(LogStoreFaultTest, aLogRemovedOrReplacedMeanwhileIsNeitherRevivedNorOverwritten) {
    const auto theirs = LogBytes({Fill(1), Fill(2), Fill(3)});
    const std::string theirsPath = dir.file("theirs.tmp");
    struct Case {
        const char* name;
        std::function<void()> meddle;
        bool logRemains;
    };
    const Case cases[] = {
        {"removed", [&] { fs::remove(log); }, false},
        {"replaced",
         [&] {
             WriteBytes(theirsPath, theirs);
             fs::rename(theirsPath, log);
         },
         true},
        // Written in place by a program that ignores the lock: the same file,
        // with what it added kept.
        {"appended to",
         [&] { std::ofstream(log, std::ios::binary | std::ios::app).write("xyz", 3); }, true},
    };
    // While the new content is flushed, and after the last look at the log
    // just before it is replaced: where the file system swaps names
    // atomically, even that last moment is covered.
    // With links the deletion's copy is a second name of the very file
    // meddled with; without, a copy written beside it.
    for (const LinkMode& mode : kLinkModes) {
        for (const RewriteStep at : {RewriteStep::TempSynced, RewriteStep::Checked}) {
            for (const auto& op : Operations(records)) {
                for (const auto& c : cases) {
                    const std::string what = std::string(op.name) + " " + mode.name + " " + c.name +
                                             " at step " + std::to_string(static_cast<int>(at));
                    WriteBytes(log, oldBytes);
                    g_meddle = c.meddle;
                    g_meddleAt = at;
                    int status = 0;
                    const bool ran = InChildUnder(
                        mode,
                        [&] {
                            detail::SetRewriteHook(MeddleWhenWritten);
                            LogStatus s;
                            if (op.run(log, &s)) return 1;
                            return s.error == LogError::ChangedMeanwhile
                                       ? 0
                                       : 50 + static_cast<int>(s.error);
                        },
                        status);
                    if (!ran) break;
                    ASSERT_TRUE(WIFEXITED(status)) << what;
                    EXPECT_EQ(WEXITSTATUS(status), 0) << what << ": 1 is a success";
                    EXPECT_EQ(fs::exists(log), c.logRemains) << what;
                    if (c.logRemains) {
                        auto want = theirs;
                        if (std::string(c.name) == "appended to") {
                            want = oldBytes;
                            want.insert(want.end(), {'x', 'y', 'z'});
                        }
                        EXPECT_EQ(ReadBytes(log), want) << what;
                        EXPECT_EQ(fs::hard_link_count(log), 1u) << what;
                    }
                    EXPECT_EQ(Leftovers(), std::vector<std::string>{}) << what;
                }
            }
        }
    }
    g_meddle = nullptr;
}

TEST(LogStoreConcurrency, twoProcessesInserting200EachLoseNoRecord) {
    TempDir dir;
    const std::string log = dir.file("Shared.flra");
    WriteBytes(log, {});
    const auto writer = [&](int which) {
        return [&log, which] {
            for (int i = 0; i < 200; ++i) {
                if (!InsertRecord(log, -1, Fill(2.0 * i + which, which))) return 1;
            }
            return 0;
        };
    };
    std::fflush(nullptr);
    pid_t pids[2];
    for (int which = 0; which < 2; ++which) {
        pids[which] = fork();
        if (pids[which] == 0) _exit(writer(which)());
    }
    for (const pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto odometers = test::Odometers(ReadBytes(log));
    ASSERT_EQ(odometers.size(), 400u);
    for (int i = 0; i < 400; ++i) EXPECT_EQ(odometers[i], i) << i;
    EXPECT_EQ(OtherFiles(dir.path(), "Shared.flra"), std::vector<std::string>{});
}

}  // namespace
}  // namespace fillora
