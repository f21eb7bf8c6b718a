// SPDX-License-Identifier: GPL-3.0-or-later
//
// One running copy per user. A lock file in the user's private folder decides
// who runs: its holder alone listens on a local socket beside it; every later
// copy connects there, asks the running copy to come to the front (handing it
// the log it was started with, if any) and ends.
// Holding the lock first means two copies started at the same moment can
// never both listen, nor remove each other's socket.
#pragma once

#include <memory>

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;

namespace fillora {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `key` names the lock and the socket (the window class and the title).
    // `folder` is where both live; empty means the user's runtime folder.
    explicit SingleInstance(const QString& key, const QString& folder = {},
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // Primary: this copy runs (it holds the lock; it listens unless the socket
    // cannot be made). Secondary: another copy runs and was asked to come to
    // the front. Unguarded: no lock can be had here at all (no runtime folder,
    // or one this user cannot write, or something other than a file where the
    // lock belongs), so this copy runs unguarded. Silent: a
    // copy holds the lock but never answered within the time.
    enum class Role { Primary, Secondary, Unguarded, Silent };

    // Takes the lock and listens, or finds the running copy and asks it to
    // come to the front; with `handOver` (a log's absolute path, the file
    // system's bytes) it asks it to show that log as well. Waits up to
    // `timeoutMs` for a copy that holds the lock but is not listening yet.
    Role Start(int timeoutMs = 10000, const QByteArray& handOver = {});

    // Where the lock and the socket live by default: $XDG_RUNTIME_DIR when it
    // is a folder of this user's that nobody else may enter, else the private
    // $XDG_CACHE_HOME/fillora (made 0700, its owner checked); empty when
    // neither can be had, and the copy then runs unguarded (the logs' own
    // locks keep the data safe; only the one-window promise is lost).
    static QString DefaultFolder();

    QString LockPath() const { return lockPath_; }
    QString SocketPath() const { return socketPath_; }

Q_SIGNALS:
    // Another copy asked this one to come to the front.
    void activationRequested();
    // Another copy asked this one to show the log at `path` (the file
    // system's bytes, as that copy sent them: not yet checked); sent before
    // activationRequested.
    void openRequested(const QByteArray& path);

private:
    bool Listen();
    bool AskRunningCopyToActivate(int timeoutMs, const QByteArray& handOver);

    QString lockPath_;
    QString socketPath_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

// Brings `window` (and a modal dialog open over it) to the front.
void BringToFront(class QWidget* window);

}  // namespace fillora
