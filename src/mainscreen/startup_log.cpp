// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainscreen/startup_log.h"

#include <QFile>
#include <QFileInfo>

#include "appsettings/app_settings.h"
#include "appsettings/settings_store.h"
#include "shell/app_context.h"

namespace fillora {

void ChooseStartupLog(const AppContext& context, AppSettings& settings, AppSettings& stored) {
    if (FileExists(context.commandLinePath)) {
        // Kept absolute, so the log is found again whatever folder the next start runs in.
        settings.dataPath =
            QFile::encodeName(QFileInfo(context.commandLinePath).absoluteFilePath()).toStdString();
        SaveChangedSettings(settings, stored);
    } else if (!FileExists(QFile::decodeName(QByteArray::fromStdString(settings.dataPath)))) {
        settings.dataPath.clear();
        SaveChangedSettings(settings, stored);
    }
}

}  // namespace fillora
