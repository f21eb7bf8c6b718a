// SPDX-License-Identifier: GPL-3.0-or-later
//
// The real program started as separate processes, on the offscreen platform.
#include <signal.h>
#include <sys/resource.h>

#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>

#include "support/temp_dir.h"

namespace fillora {
namespace {

// An environment of its own for every copy of one test: runtime folder,
// settings, home.
QProcessEnvironment PrivateEnvironment(const test::TempDir& dir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QDir root(QString::fromStdString(dir.path().string()));
    for (const char* sub : {"runtime", "config", "home", "data"}) root.mkpath(sub);
    QFile::setPermissions(root.filePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", root.filePath("runtime"));
    env.insert("XDG_CONFIG_HOME", root.filePath("config"));
    env.insert("XDG_DATA_HOME", root.filePath("data"));
    env.insert("HOME", root.filePath("home"));
    env.insert("FILLORA_REGISTRY", root.filePath("config/registry.reg"));
    return env;
}

// Runs the program to its end with `arguments` under `env`; its stdout and stderr.
struct Finished {
    bool ended = false;
    int code = -1;
    QString out, err;
};
Finished RunToEnd(const QProcessEnvironment& env, const QStringList& arguments) {
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(FILLORA_APP_PATH, arguments);
    Finished result;
    result.ended = program.waitForStarted(30000) && program.waitForFinished(30000);
    if (!result.ended) {
        program.kill();
        program.waitForFinished(30000);
        return result;
    }
    result.code = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    result.out = QString::fromLocal8Bit(program.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(program.readAllStandardError());
    return result;
}

TEST(ProgramProcess, helpAndVersionNeedNoDisplayAndAMissingDisplayIsToldInOneLine) {
    test::TempDir dir;
    QProcessEnvironment headless = PrivateEnvironment(dir);
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        headless.remove(name);

    const Finished help = RunToEnd(headless, {"--help"});
    ASSERT_TRUE(help.ended);
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: fillora [LOG]")) << help.out.toStdString();
    const Finished version = RunToEnd(headless, {"--version"});
    ASSERT_TRUE(version.ended);
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "fillora 0.17\n");

    // No display named, and one named that is not there: one line, not an abort.
    QProcessEnvironment unreachable = headless;
    unreachable.insert("QT_QPA_PLATFORM", "xcb");
    unreachable.insert("DISPLAY", ":4321");
    for (const QProcessEnvironment& env : {headless, unreachable}) {
        const Finished run = RunToEnd(env, {});
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith("fillora: cannot open a window")) << run.err.toStdString();
    }
    // Nothing was written for the runs that showed nothing.
    EXPECT_FALSE(QFile::exists(
        QDir(QString::fromStdString(dir.path().string())).filePath("config/registry.reg")));
}

TEST(ProgramProcess, ofCopiesStartedTogetherExactlyOneStaysAndTheOthersEndWithZero) {
    test::TempDir dir;
    const QProcessEnvironment env = PrivateEnvironment(dir);
    constexpr int kCopies = 4;
    std::vector<std::unique_ptr<QProcess>> copies;
    for (int i = 0; i < kCopies; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        copies.push_back(std::move(p));
    }
    for (auto& p : copies) p->start(FILLORA_APP_PATH, {});
    for (auto& p : copies) ASSERT_TRUE(p->waitForStarted(30000));

    // All but one end by themselves, each with code 0.
    int ended = 0;
    for (int round = 0; round < 600 && ended < kCopies - 1; ++round) {
        ended = 0;
        for (auto& p : copies) {
            if (p->state() == QProcess::NotRunning) {
                ++ended;
            } else {
                p->waitForFinished(50);
            }
        }
    }
    EXPECT_EQ(ended, kCopies - 1);
    int running = 0;
    for (auto& p : copies) {
        if (p->state() == QProcess::NotRunning) {
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p->exitCode(), 0);
        } else {
            ++running;
        }
    }
    EXPECT_EQ(running, 1);
    // A later copy still finds the one that stayed.
    QProcess late;
    late.setProcessEnvironment(env);
    late.start(FILLORA_APP_PATH, {});
    ASSERT_TRUE(late.waitForFinished(30000));
    EXPECT_EQ(late.exitCode(), 0);
    for (auto& p : copies) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(30000);
        }
    }
}

// The socket path the running copy listens on, once it listens.
QString WaitForSocket(const QDir& runtime, QProcess& program) {
    for (int round = 0; round < 600; ++round) {
        const QStringList sockets =
            runtime.entryList({QStringLiteral("*.socket")}, QDir::System | QDir::Files);
        if (!sockets.isEmpty()) return runtime.filePath(sockets.first());
        if (program.state() == QProcess::NotRunning) return {};
        program.waitForFinished(50);
    }
    return {};
}

// Asks the copy at `socket` to come to the front: true when it answers.
bool Activate(const QString& socket) {
    QLocalSocket peer;
    peer.connectToServer(socket);
    if (!peer.waitForConnected(5000)) return false;
    peer.write("activate\n");
    if (!peer.waitForBytesWritten(5000)) return false;
    while (!peer.canReadLine())
        if (!peer.waitForReadyRead(10000)) return false;
    return peer.readLine() == "ok\n";
}

TEST(ProgramProcess, aFileSizeLimitFailsItsWritesWithoutEndingIt) {
    test::TempDir dir;
    const QProcessEnvironment env = PrivateEnvironment(dir);
    const QDir root(QString::fromStdString(dir.path().string()));
    const QString log = root.filePath("Car.flra");
    {
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(24, '\0'));
    }
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Room for the lock file, none for the settings that loading the log saves;
    // SIGXFSZ as a user's shell leaves it.
    program.setChildProcessModifier([] {
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{200, 200};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    program.start(FILLORA_APP_PATH, {log});
    ASSERT_TRUE(program.waitForStarted(30000));
    const QString socket = WaitForSocket(QDir(root.filePath("runtime")), program);
    ASSERT_FALSE(socket.isEmpty())
        << "exit status " << program.exitStatus() << " code " << program.exitCode();
    // Two answers: by the second the log has been read and its settings save refused.
    EXPECT_TRUE(Activate(socket));
    EXPECT_TRUE(Activate(socket));
    EXPECT_EQ(program.state(), QProcess::Running) << "exit status " << program.exitStatus();
    program.kill();
    program.waitForFinished(30000);
}

TEST(ProgramProcess, aSecondStartGivesUpOnAStalledFirstCopyAndEndsWithZero) {
    test::TempDir dir;
    const QProcessEnvironment env = PrivateEnvironment(dir);
    const QDir root(QString::fromStdString(dir.path().string()));
    QProcess first;
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(FILLORA_APP_PATH, {});
    ASSERT_TRUE(first.waitForStarted(30000));
    ASSERT_FALSE(WaitForSocket(QDir(root.filePath("runtime")), first).isEmpty());
    // The first copy stops dead, holding its lock and its socket.
    ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGSTOP), 0);
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(FILLORA_APP_PATH, {});
    const bool ended = second.waitForFinished(60000);
    ::kill(static_cast<pid_t>(first.processId()), SIGCONT);
    first.kill();
    first.waitForFinished(30000);
    ASSERT_TRUE(ended) << "the second start waited on for a minute";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
}

}  // namespace
}  // namespace fillora
