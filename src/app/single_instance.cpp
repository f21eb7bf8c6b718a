// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/single_instance.h"

#include "logdata/split_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

namespace fillora {

namespace {

// A request is one line: "activate", or "open " and the log's path in hex
// (a path may hold any byte but NUL, a line break among them).
constexpr char kActivateRequest[] = "activate\n";
constexpr char kOpenRequest[] = "open ";
constexpr char kActivateReply[] = "ok\n";
// The longest line a copy of this program sends: a path of kMaxPathUnits
// characters, each up to 4 bytes of UTF-8, in hex.
constexpr qint64 kMaxRequestLine = 16 + 2 * 4 * static_cast<qint64>(kMaxPathUnits);

QString SafeKey(const QString& key) {
    QString safe;
    for (const QChar c : key)
        safe += (c.isLetterOrNumber() || c == QLatin1Char('-')) ? c : QLatin1Char('_');
    return safe;
}

// Whether `path` is a folder of this user's own that nobody else may enter:
// a real folder (no link), owned by this user, without group or other access.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// $XDG_CACHE_HOME/fillora (or ~/.cache/fillora), made 0700 when missing; empty
// when it cannot be made or is not this user's private folder.
std::string PrivateCacheFolder() {
    std::string cache;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') {
        cache = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
        cache = std::string(home) + "/.cache";
    } else {
        return {};
    }
    // The cache home may be missing on a fresh account; its parents are the user's.
    if (::mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST) return {};
    const std::string folder = cache + "/fillora";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return IsPrivateFolder(folder) ? folder : std::string();
}

}  // namespace

QString SingleInstance::DefaultFolder() {
    // The runtime folder only when it is truly the user's: without
    // XDG_RUNTIME_DIR a fallback under /tmp may have been made by anyone.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && *runtime == '/' && IsPrivateFolder(runtime))
        return QFile::decodeName(runtime);
    return QFile::decodeName(PrivateCacheFolder().c_str());
}

SingleInstance::SingleInstance(const QString& key, const QString& folder, QObject* parent)
    : QObject(parent) {
    const QString dir = folder.isEmpty() ? DefaultFolder() : folder;
    if (!dir.isEmpty()) {
        const QString base = QDir(dir).filePath(QStringLiteral("fillora-") + SafeKey(key));
        lockPath_ = base + QStringLiteral(".lock");
        socketPath_ = base + QStringLiteral(".socket");
    }
}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
    if (lock_) lock_->unlock();
}

SingleInstance::Role SingleInstance::Start(int timeoutMs, const QByteArray& handOver) {
    if (lockPath_.isEmpty()) return Role::Unguarded;
    // The lock is read by whoever finds it taken; something other than a
    // regular file in its place (a FIFO would hold every start up for ever)
    // is none of ours, so this copy runs unguarded and leaves it alone.
    struct stat info {};
    if (::lstat(QFile::encodeName(lockPath_).constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return Role::Unguarded;
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // A lock is stale only when its holder is gone, never because it is old:
    // the running copy may have been open for weeks.
    lock_->setStaleLockTime(0);
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (lock_->tryLock(0)) {
            Listen();
            return Role::Primary;
        }
        if (lock_->error() != QLockFile::LockFailedError) return Role::Unguarded;
        // Someone holds the lock. It may still be on its way to listening, so
        // keep asking until it answers, lets the lock go, or time runs out.
        if (AskRunningCopyToActivate(std::max<qint64>(deadline.remainingTime(), 0), handOver))
            return Role::Secondary;
        if (deadline.hasExpired()) return Role::Silent;
        QThread::msleep(50);
    }
}

bool SingleInstance::Listen() {
    // Only the lock holder gets here, so a socket left behind belongs to a
    // copy that died, never to a live one.
    QLocalServer::removeServer(socketPath_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath_)) return false;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                while (peer->canReadLine()) {
                    const QByteArray line = peer->readLine(kMaxRequestLine + 1);
                    if (!line.endsWith('\n')) {  // longer than any request
                        peer->abort();
                        return;
                    }
                    const QByteArray request = line.chopped(1);
                    if (request.startsWith(kOpenRequest)) {
                        const QByteArray hex = request.mid(sizeof kOpenRequest - 1);
                        const QByteArray path = QByteArray::fromHex(hex);
                        // Anything but a whole, even run of hex digits is not
                        // a copy of this program; nor is a path with a NUL.
                        if (hex.isEmpty() || path.toHex() != hex.toLower() || path.contains('\0')) {
                            peer->abort();
                            return;
                        }
                        peer->write(kActivateReply);
                        peer->flush();
                        Q_EMIT openRequested(path);
                        Q_EMIT activationRequested();
                    } else if (line == kActivateRequest) {
                        peer->write(kActivateReply);
                        peer->flush();
                        Q_EMIT activationRequested();
                    }
                }
                // A request is one short line; anything else is not a copy of this program.
                if (peer->bytesAvailable() > kMaxRequestLine) peer->abort();
            });
        }
    });
    return true;
}

bool SingleInstance::AskRunningCopyToActivate(int timeoutMs, const QByteArray& handOver) {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    const int wait = std::min(timeoutMs, 1000);
    if (!socket.waitForConnected(wait)) return false;
    socket.write(handOver.isEmpty() ? QByteArray(kActivateRequest)
                                    : kOpenRequest + handOver.toHex() + '\n');
    if (!socket.waitForBytesWritten(wait)) return false;
    // The answer says the request arrived; a copy too busy to answer within
    // the time still has it queued, and this copy has nothing more to do.
    const QDeadlineTimer deadline(std::max(timeoutMs, 1000));
    while (!socket.canReadLine() &&
           socket.waitForReadyRead(std::max<qint64>(deadline.remainingTime(), 1))) {
    }
    return true;
}

void BringToFront(QWidget* window) {
    if (!window) return;
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) {
        modal->raise();
        modal->activateWindow();
    }
}

}  // namespace fillora
