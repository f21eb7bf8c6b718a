// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/user_folders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace fillora {

// Takes the first of three sources that gives an absolute path, then cleans and encodes it.
std::string DocumentsFolder() {
    QString folder = qEnvironmentVariable("XDG_DOCUMENTS_DIR");
    if (!QDir::isAbsolutePath(folder))
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QDir::isAbsolutePath(folder)) folder = QDir::homePath() + QStringLiteral("/Documents");
    std::string bytes = QFile::encodeName(QDir::cleanPath(folder)).toStdString();
    // cleanPath leaves a trailing slash only on the root, so "/" stays single and "/home/a"
    // becomes "/home/a/".
    if (bytes.empty() || bytes.back() != '/') bytes.push_back('/');
    return bytes;
}

}  // namespace fillora
