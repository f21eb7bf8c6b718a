// SPDX-License-Identifier: GPL-3.0-or-later
//
// Entry point of the desktop program: one copy per user, then the main screen.
#include <QApplication>
#include <QTimer>

#include "app/program_hooks.h"
#include "app/single_instance.h"
#include "mainscreen/main_screen.h"
#include "platform/desktop_templates.h"
#include "platform/write_limits.h"
#include "settings/app_settings.h"
#include "shell/app_context.h"

int main(int argc, char** argv) {
    fillora::IgnoreFileSizeLimitSignal();
    QApplication app(argc, argv);
    fillora::AppContext context;
    fillora::InitApplication(context, QCoreApplication::applicationFilePath(),
                             QCoreApplication::arguments().mid(1));
    QApplication::setApplicationName(context.title);
    QApplication::setApplicationVersion(context.version);
    // Ties the window to its desktop entry (and so its icon and name).
    QGuiApplication::setDesktopFileName(QString::fromUtf8(
        fillora::kFilloraAppId.data(), static_cast<qsizetype>(fillora::kFilloraAppId.size())));

    // A copy already running is brought to the front; this one ends quietly.
    fillora::SingleInstance instance(QStringLiteral("nFilloraCeCls-") + context.title);
    const auto role = instance.Start();
    if (role == fillora::SingleInstance::Role::Secondary ||
        role == fillora::SingleInstance::Role::Silent)
        return 0;

    fillora::AppSettings settings;
    fillora::MainScreen screen(context, settings, fillora::ProgramHooks());
    QObject::connect(&instance, &fillora::SingleInstance::activationRequested, &screen,
                     [&screen] { fillora::BringToFront(&screen); });
    QTimer::singleShot(0, &screen, &fillora::MainScreen::Open);
    app.exec();
    return 0;
}
