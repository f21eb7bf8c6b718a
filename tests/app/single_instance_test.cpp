// SPDX-License-Identifier: GPL-3.0-or-later

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QSignalSpy>
#include <QTest>

#include "app/single_instance.h"
#include "support/fifo.h"
#include "support/private_registry.h"
#include "support/temp_dir.h"

namespace fillora {
namespace {

using Role = SingleInstance::Role;

// Giving both copies in a test this same folder and the same name is what makes them find each
// other; a folder of the test's own keeps them apart from a copy really running.
QString Folder(const test::TempDir& dir) {
    return QString::fromStdString(dir.path().string());
}

TEST(SingleInstance, aSecondCopyAsksTheFirstToComeToTheFront) {
    test::TempDir dir;
    SingleInstance first("nFilloraCeCls-Fillora", Folder(dir));
    ASSERT_EQ(first.Start(), Role::Primary);
    QSignalSpy activated(&first, &SingleInstance::activationRequested);

    // The second copy blocks while it asks, so it runs beside this event loop.
    std::atomic<int> secondRole{-1};
    std::thread second([&] {
        SingleInstance other("nFilloraCeCls-Fillora", Folder(dir));
        secondRole = static_cast<int>(other.Start(10000));
    });
    // The wait has to run the event loop, since the first copy answers from this thread. It starts
    // at -1, which stands for "Start has not returned yet", and its 20 s outlast the 10 s the
    // second copy may take.
    EXPECT_TRUE(QTest::qWaitFor([&] { return secondRole != -1; }, 20000));
    // Joined before the captured locals go out of scope; destroying a thread that is still
    // joinable would end the whole test program.
    second.join();
    EXPECT_EQ(secondRole, static_cast<int>(Role::Secondary));
    // The signal may have come during the wait above, and QSignalSpy::wait only sees emissions
    // still to come, so the count is asked first.
    EXPECT_TRUE(activated.count() == 1 || activated.wait(5000));
}

TEST(SingleInstance, aSecondCopyHandsOverItsLogWhateverBytesItsPathHolds) {
    test::TempDir dir;
    SingleInstance first("k", Folder(dir));
    ASSERT_EQ(first.Start(), Role::Primary);
    QSignalSpy opened(&first, &SingleInstance::openRequested);
    QSignalSpy activated(&first, &SingleInstance::activationRequested);
    // A line break and a byte that is no UTF-8 travel unchanged.
    const QByteArray path("/home/u/odd\nname \xff.flra");
    std::atomic<int> secondRole{-1};
    std::thread second([&] {
        SingleInstance other("k", Folder(dir));
        secondRole = static_cast<int>(other.Start(10000, path));
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return secondRole != -1; }, 20000));
    second.join();
    EXPECT_EQ(secondRole, static_cast<int>(Role::Secondary));
    EXPECT_TRUE(activated.count() == 1 || activated.wait(5000));
    // There is no wait of its own for the path: it must have arrived by the time the activation
    // has. The assertion also guards the at(0) below.
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toByteArray(), path);
}

TEST(SingleInstance, aRequestThatNoCopySendsIsDroppedUnanswered) {
    test::TempDir dir;
    SingleInstance first("k", Folder(dir));
    ASSERT_EQ(first.Start(), Role::Primary);
    QSignalSpy opened(&first, &SingleInstance::openRequested);
    QSignalSpy activated(&first, &SingleInstance::activationRequested);
    const QByteArray requests[] = {
        "open 2f6\n",                             // odd hex
        "open 2fzz\n",                            // no hex
        "open 2f00\n",                            // a NUL in the path
        "open \n",                                // no path
        "open " + QByteArray(20000, 'a') + "\n",  // longer than any path
    };
    // Each request goes over a connection of its own, written raw to the socket, because a real
    // second copy would not produce such lines.
    for (const QByteArray& request : requests) {
        // Two flags are needed: `done` ends the wait below, while `answered` must be able to stay
        // false as the expected result.
        std::atomic<bool> answered{false}, done{false};
        std::thread peer([&] {
            QLocalSocket socket;
            socket.connectToServer(first.SocketPath());
            if (socket.waitForConnected(5000)) {
                socket.write(request);
                socket.waitForBytesWritten(5000);
                // Ends when a whole line has come, when the first copy hangs up, or after 5 s
                // without any data.
                while (socket.state() == QLocalSocket::ConnectedState && !socket.canReadLine())
                    if (!socket.waitForReadyRead(5000)) break;
                answered = socket.canReadLine();
            }
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 20000));
        peer.join();
        EXPECT_FALSE(answered) << request.left(40).constData();
    }
    // Checked once after all the requests, so not one of them may have raised a signal.
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(activated.count(), 0);
}

TEST(SingleInstance, aSocketLeftByACopyThatDiedIsTakenOver) {
    test::TempDir dir;
    SingleInstance probe("k", Folder(dir));
    // The probe is never started; it only tells which path a copy with this name and folder would
    // use. A plain file there plays the leftover socket, and no lock is held.
    QFile leftover(probe.SocketPath());
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    SingleInstance first("k", Folder(dir));
    EXPECT_EQ(first.Start(), Role::Primary);
}

TEST(SingleInstance, aLockHolderThatNeverListensIsWaitedForThenLeftAlone) {
    test::TempDir dir;
    SingleInstance probe("k", Folder(dir));
    QLockFile holder(probe.LockPath());
    // The lock is held but nothing listens on the socket, so a copy can neither become the primary
    // nor hand anything over.
    ASSERT_TRUE(holder.tryLock(0));
    SingleInstance late("k", Folder(dir));
    EXPECT_EQ(late.Start(300), Role::Silent);

    // Once the holder lets go, the waiting copy becomes the running one.
    std::thread release([&] {
        // Let go after 200 ms, well within the 10 s the next copy is given, so its Start has to
        // keep trying for the lock instead of giving up at the first refusal.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        holder.unlock();
    });
    SingleInstance next("k", Folder(dir));
    EXPECT_EQ(next.Start(10000), Role::Primary);
    release.join();
}

TEST(SingleInstance, aFifoWhereTheLockBelongsIsLeftAloneAndNeverWaitedOn) {
    test::TempDir dir;
    SingleInstance probe("k", Folder(dir));
    // Opening a FIFO for reading normally blocks until a writer comes, so a careless open of the
    // lock path would hang the start.
    test::ScopedFifo fifo(QFile::encodeName(probe.LockPath()).toStdString());
    ASSERT_TRUE(fifo.Made());
    SingleInstance copy("k", Folder(dir));
    EXPECT_EQ(copy.Start(300), Role::Unguarded);
    EXPECT_EQ(fifo.ReadersFreed(), 0) << "the start waited on the FIFO";
    EXPECT_TRUE(fifo.StillAFifo());
}

TEST(SingleInstance, withoutAUsableFolderTheCopyRunsUnguarded) {
    test::TempDir dir;
    // Two levels are missing, and the copy is expected to run without a guard.
    SingleInstance copy("k", Folder(dir) + "/missing/deeper");
    EXPECT_EQ(copy.Start(200), Role::Unguarded);
}

// A folder another user made where ours would go must not switch the guard off.
TEST(SingleInstance, withoutAPrivateRuntimeFolderThePrivateCacheFolderHoldsTheLock) {
    test::TempDir dir;
    const std::string runtime = dir.file("runtime"), cache = dir.file("cache");
    ASSERT_EQ(::mkdir(runtime.c_str(), 0777), 0);
    // mkdir's mode is cut by the umask (0777 becomes 0755 under 022); chmod sets exactly the bits
    // meant.
    ASSERT_EQ(::chmod(runtime.c_str(), 0777), 0);  // as `mkdir -m 777` by anyone
    test::ScopedEnv runtimeVar("XDG_RUNTIME_DIR", runtime);
    test::ScopedEnv cacheVar("XDG_CACHE_HOME", cache);
    // The first round removes the variable, and the end of each round sets it again, so the second
    // round sees the open folder.
    for (const bool unset : {true, false}) {
        SCOPED_TRACE(unset ? "no XDG_RUNTIME_DIR" : "a runtime folder open to everyone");
        if (unset) ::unsetenv("XDG_RUNTIME_DIR");
        const QString folder = SingleInstance::DefaultFolder();
        EXPECT_EQ(folder.toStdString(), cache + "/fillora");
        struct stat info {};
        // lstat does not follow a symbolic link, so a link put in the folder's place would not
        // pass for it.
        ASSERT_EQ(::lstat((cache + "/fillora").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        SingleInstance first("k");
        // Both rounds use the same cache folder, so the second succeeds only if the first round's
        // copy gave up its lock when destroyed.
        ASSERT_EQ(first.Start(200), Role::Primary);
        EXPECT_TRUE(first.LockPath().startsWith(folder));
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }

    // A private runtime folder is used as it is.
    ASSERT_EQ(::chmod(runtime.c_str(), 0700), 0);
    EXPECT_EQ(SingleInstance::DefaultFolder().toStdString(), runtime);

    // The cache folder of another user's (or open to others) is no private folder.
    ASSERT_EQ(::chmod(runtime.c_str(), 0777), 0);
    ASSERT_EQ(::chmod((cache + "/fillora").c_str(), 0755), 0);
    EXPECT_TRUE(SingleInstance::DefaultFolder().isEmpty());
    if (::geteuid() == 0) {
        // Back to 0700 first, so that the foreign owner alone is the reason for the refusal.
        ASSERT_EQ(::chmod((cache + "/fillora").c_str(), 0700), 0);
        ASSERT_EQ(::chown((cache + "/fillora").c_str(), 65534, 65534), 0);
        EXPECT_TRUE(SingleInstance::DefaultFolder().isEmpty());
        SingleInstance copy("k");
        EXPECT_EQ(copy.Start(200), Role::Unguarded);
    } else {
        std::printf("skipped: a cache folder of another user needs root to make\n");
    }
}

}  // namespace
}  // namespace fillora
