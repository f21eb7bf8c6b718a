// SPDX-License-Identifier: GPL-3.0-or-later
//
// Entry point of the desktop program: one copy per user, then the main screen.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTimer>

#include "app/handed_log.h"
#include "app/program_hooks.h"
#include "app/single_instance.h"
#include "appsettings/app_settings.h"
#include "mainscreen/main_screen.h"
#include "platform/desktop_templates.h"
#include "platform/write_limits.h"
#include "shell/app_context.h"
#include "shell/string_table.h"
#include "shell/translations.h"

namespace {

constexpr char kUsage[] =
    "Usage: fillora [LOG]\n"
    "       fillora --help | --version\n"
    "\n"
    "Shows the fuel log LOG (a .flra file), or the log used last. While Fillora\n"
    "runs, starting it again brings its window to the front and shows LOG there.\n"
    "A log whose name starts with '-' opens as ./NAME. Scripts use fillora-cli.\n";

// Exit code when no window can be shown at all.
constexpr int kExitNoDisplay = 1;

// What Qt says while it looks for a display: kept back, and shown only when
// it found one; without one, the program says so in one line of its own.
QtMessageHandler previousHandler = nullptr;
QList<QPair<QtMsgType, QByteArray>>* heldMessages = nullptr;

void NoDisplayHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fputs(
            "fillora: cannot open a window: no display could be reached "
            "(fillora-cli works without one)\n",
            stderr);
        std::fflush(stderr);
        std::_Exit(kExitNoDisplay);
    }
    if (heldMessages && context.category && std::strncmp(context.category, "qt.qpa", 6) == 0) {
        heldMessages->append({type, message.toLocal8Bit()});
        return;
    }
    if (previousHandler) previousHandler(type, context, message);
}

bool HasArgument(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return true;
    return false;
}

bool NoDisplayNamed(int argc, char** argv) {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return !set("QT_QPA_PLATFORM") && !set("DISPLAY") && !set("WAYLAND_DISPLAY") &&
           !HasArgument(argc, argv, "-platform");
}

}  // namespace

int main(int argc, char** argv) {
    // Asked about itself, the program answers and ends; no window is needed.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("fillora %s\n", qPrintable(fillora::LoadString(fillora::kStringVersion)));
        return 0;
    }
    if (NoDisplayNamed(argc, argv)) {
        std::fputs(
            "fillora: cannot open a window: no display is set (DISPLAY and WAYLAND_DISPLAY "
            "are empty; fillora-cli works without one)\n",
            stderr);
        return kExitNoDisplay;
    }

    fillora::IgnoreFileSizeLimitSignal();
    QList<QPair<QtMsgType, QByteArray>> held;
    heldMessages = &held;
    previousHandler = qInstallMessageHandler(NoDisplayHandler);
    QApplication app(argc, argv);
    qInstallMessageHandler(previousHandler);
    heldMessages = nullptr;
    for (const auto& [type, text] : held)
        if (type != QtDebugMsg) std::fprintf(stderr, "%s\n", text.constData());

    // Korean for a Korean desktop, English for any other (FILLORA_LANG overrides).
    fillora::InstallDesktopLanguage();

    fillora::AppContext context;
    fillora::InitApplication(context, QCoreApplication::applicationFilePath(),
                             QCoreApplication::arguments().mid(1));
    QApplication::setApplicationName(context.title);
    QApplication::setApplicationVersion(context.version);
    // Ties the window to its desktop entry (and so its icon and name).
    QGuiApplication::setDesktopFileName(QString::fromUtf8(
        fillora::kFilloraAppId.data(), static_cast<qsizetype>(fillora::kFilloraAppId.size())));

    // A copy already running is brought to the front, handed this copy's log
    // (as an absolute path: its folder is not this one's); this one ends quietly.
    QByteArray handOver;
    if (!context.commandLinePath.isEmpty())
        handOver = QFile::encodeName(QFileInfo(context.commandLinePath).absoluteFilePath());
    fillora::SingleInstance instance(QStringLiteral("nFilloraCeCls-") + context.title);
    const auto role = instance.Start(10000, handOver);
    if (role == fillora::SingleInstance::Role::Secondary ||
        role == fillora::SingleInstance::Role::Silent)
        return 0;

    fillora::AppSettings settings;
    fillora::MainScreen screen(context, settings, fillora::ProgramHooks());
    QObject::connect(&instance, &fillora::SingleInstance::openRequested, &screen,
                     [&screen](const QByteArray& path) { fillora::OpenHandedLog(screen, path); });
    QObject::connect(&instance, &fillora::SingleInstance::activationRequested, &screen,
                     [&screen] { fillora::BringToFront(&screen); });
    QTimer::singleShot(0, &screen, &fillora::MainScreen::Open);
    app.exec();
    return 0;
}
