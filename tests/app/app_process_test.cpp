// The real program started as separate processes, on the offscreen platform.
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <QDir>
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

}  // namespace
}  // namespace fillora
