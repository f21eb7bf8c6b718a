// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/app_context.h"

#include <string>

#include <QFileInfo>
#include <QSysInfo>

#include "logdata/split_path.h"
#include "shell/string_table.h"

namespace fillora {

namespace {

// The command line as one path: the arguments joined as the shell split them,
// with one pair of quotation marks around the whole removed (the file type
// registration quotes the path it passes).
QString CommandLinePath(const QStringList& arguments) {
    QString path = arguments.join(QLatin1Char(' '));
    if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"')))
        path = path.mid(1, path.size() - 2);
    if (path.size() > static_cast<qsizetype>(kMaxPathUnits)) return {};
    return path;
}

}  // namespace

void InitApplication(AppContext& context, const QString& programFilePath,
                     const QStringList& arguments) {
    context = AppContext{};
    context.commandLinePath = CommandLinePath(arguments);
    context.title = LoadString(kStringTitle);
    context.version = LoadString(kStringVersion);
    context.copyright = LoadString(kStringCopyright);

    const QFileInfo program(programFilePath);
    context.programFolder = program.absolutePath();
    if (!context.programFolder.endsWith(QLatin1Char('/')))
        context.programFolder += QLatin1Char('/');
    context.programName = program.completeBaseName();
    const QString suffix = program.suffix();
    context.programExtension = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;

    context.deviceName = QSysInfo::machineHostName().left(127);
}

bool FileExists(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

}  // namespace fillora
