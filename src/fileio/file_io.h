// SPDX-License-Identifier: GPL-3.0-or-later
//
// The one place that opens, reads, writes, syncs and replaces files: owned
// descriptors, the open that never waits on a FIFO or device, whole-file reads
// with a cap, looped writes, folder syncs and the replacement of a file as a
// whole (a temporary beside it, synced, renamed or exchanged into place, the
// folder synced). Standard C++ and POSIX only; part of the core.
//
// Failures are a kind plus the errno and path behind it; the words for them
// are made by whoever shows them.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <sys/types.h>

#include "fileio/paths.h"

namespace fillora::fileio {

enum class FileErrorKind {
    None = 0,
    NotFound,      // no such file or folder
    NotAFile,      // a folder, FIFO, device or other non-regular file
    AccessDenied,  // permission, or a read-only file system
    TooLarge,      // larger than the caller's cap (also when it grew while read)
    DiskFull,      // no space, quota or file-size limit
    LinkRefused,   // a symbolic link where none is followed
    OpenFailed,    // any other failure to open
    ReadFailed,
    WriteFailed,
    SyncFailed,        // the data could not be flushed to the disk
    ReplaceFailed,     // the finished temporary could not take the file's name
    AlreadyExists,     // a name to be made new is taken
    ChangedMeanwhile,  // the file was removed, replaced or written by someone else
    FolderSyncFailed,  // the file is in place, but its folder entry may not be on the disk yet
};

struct FileError {
    FileErrorKind kind = FileErrorKind::None;
    int sysError = 0;  // the errno behind it, 0 when none
    std::string path;  // the file or folder it concerns, when known

    bool ok() const { return kind == FileErrorKind::None; }
};

// The kind a failed system call's errno stands for: permission, missing, no
// space and link refusals have their own kinds, anything else is `otherwise`.
FileErrorKind KindFromErrno(int err, FileErrorKind otherwise);

// A file descriptor closed on destruction.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int Release();
    void Reset();
    // Closes now and reports whether close succeeded (a failed close can lose writes).
    bool Close();

private:
    int fd_ = -1;
};

// Opens `path` (relative to the folder `folder`, or AT_FDCWD) with `flags`
// (O_RDONLY, O_RDWR | O_APPEND, O_NOFOLLOW, ...) without blocking, refuses
// anything but a regular file, and then turns blocking back on: a FIFO, device
// or socket named like the file is refused (NotAFile) instead of hanging the
// caller. O_CREAT is not taken. `st`, when given, receives what was opened.
// An invalid descriptor on failure, the reason in `error`.
UniqueFd OpenRegular(const std::string& path, int flags, FileError* error = nullptr,
                     struct stat* st = nullptr);
UniqueFd OpenRegularAt(int folder, const std::string& name, int flags, FileError* error = nullptr,
                       struct stat* st = nullptr);

// As OpenRegularAt, but a missing file is made (O_CREAT | O_EXCL, with `mode`
// less the umask) and `*created` says so; a file that comes or goes between
// the two opens is tried again. Never through a link with O_NOFOLLOW in
// `flags`: the exclusive creation follows none either.
UniqueFd OpenOrCreateRegularAt(int folder, const std::string& name, int flags, mode_t mode,
                               bool* created, FileError* error = nullptr,
                               struct stat* st = nullptr);

// Makes a new, empty file `name` in `folder` (or AT_FDCWD) and opens it with
// `flags`: never over an existing name or through a link (O_EXCL), `mode`
// less the umask. Invalid on failure (AlreadyExists when the name is taken).
UniqueFd CreateNewAt(int folder, const std::string& name, int flags, mode_t mode,
                     FileError* error = nullptr);

// Opens the folder at `path` (relative to `folder`, or AT_FDCWD) for listing,
// locking and syncing it.
UniqueFd OpenFolderAt(int folder, const std::string& path, FileError* error = nullptr);

// Makes a new file at `path` holding `content` with `mode`, never over an
// existing name (AlreadyExists): written whole and synced under a temporary
// name first, so the name never holds a part.
bool CreateFileWith(const std::string& path, std::string_view content, mode_t mode,
                    FileError* error = nullptr);

// Reads the regular file at `path` whole into `out`, following links. Fails
// with TooLarge (and `out` empty) when it holds more than `cap` bytes, also
// when it grows past the cap while read, so a cut-off part is never taken for
// the whole. `st`, when given, describes the file opened (also when it was too
// large). On failure `out` is empty. `onBlock`, when given, is told after
// every block how many bytes are in and how large the file was when opened;
// when it returns false the read stops there, as a ReadFailed with ECANCELED.
bool ReadRegularFile(const std::string& path, std::size_t cap, std::string& out,
                     FileError* error = nullptr, struct stat* st = nullptr,
                     const std::function<bool(std::size_t read, std::size_t size)>& onBlock = {});

// A regular file's bytes mapped read-only, which cannot change or go while
// they are mapped: the mapping is made under a read lease, so the file was
// open to write nowhere, and whoever opens it to write or truncates it waits
// until the mapping goes (or the system's lease-break time, 45 s by default,
// has passed). Reading a file this way touches no new memory: the views point
// into the system's cache of the file.
class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile() { Reset(); }
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool valid() const { return fd_.valid(); }
    std::string_view bytes() const { return {data_, size_}; }
    // Unmaps the bytes and lets the file go (and with it the lease).
    void Reset();

private:
    friend bool MapRegularFile(const std::string& path, std::size_t cap, MappedFile& out);
    UniqueFd fd_;
    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Maps the regular file at `path` (following links) into `out` when that can
// be done without its bytes changing under the mapping. False, with `out`
// holding nothing, when not: the file is open to write somewhere, is not the
// user's own, lies on a file system without leases, is empty or larger than
// `cap`, or is no regular file. The caller then reads it (ReadRegularFile),
// which also says why a file cannot be read. A notice that another program
// waits to write the file comes as SIGURG, which is ignored unless the
// program handles it.
bool MapRegularFile(const std::string& path, std::size_t cap, MappedFile& out);

// Reads until `len` bytes or the end of the file; the count read, or -1 (errno set).
ssize_t ReadFull(int fd, void* buf, std::size_t len);
ssize_t PreadFull(int fd, void* buf, std::size_t len, off_t offset);

// Writes all `len` bytes, looping over short and interrupted writes; false with
// errno set (EIO for a write that makes no progress).
bool WriteAll(int fd, const void* buf, std::size_t len);
inline bool WriteAll(int fd, std::string_view bytes) {
    return WriteAll(fd, bytes.data(), bytes.size());
}

// Flushes a file's data and metadata to the disk.
bool SyncFile(int fd, FileError* error = nullptr);
// Flushes the entries of the folder at `folder` (renames, new and removed names).
bool SyncFolder(const std::string& folder, FileError* error = nullptr);

// The file that `path` names with every symbolic link followed, so that a file
// kept elsewhere through a link is read and replaced where it lives and the
// link stays; `path` itself when it is no link. A link to nothing names the
// file it would create; a loop ends after 40 links (an open then fails).
std::string FollowLinks(std::string path);

// Gives the file `from` in `folder` the name `to` there, never over an
// existing file (false with errno EEXIST then). Where the file system has no
// such rename, a hard link and the removal of `from` do it; without links
// either (FAT), the name is checked to be free just before a plain rename.
bool RenameNoReplace(int folder, const std::string& from, const std::string& to);

// Puts the finished file `temp` (described by `tempSt`) in `folder` in the
// place of `name`, but only while that name still holds the very file `old`
// (open at `oldFd`), with its size and modification time unchanged: a file
// that another program removed, replaced or wrote to meanwhile is neither
// brought back nor overwritten (ChangedMeanwhile). Where the file system can
// exchange two names atomically, the check is made again on what the exchange
// took out and a wrong exchange is undone; elsewhere the check just before the
// rename is the last word. `afterCheck` runs between the check and the swap.
bool ExchangeIfUnchanged(int folder, const std::string& temp, const struct stat& tempSt,
                         const std::string& name, int oldFd, const struct stat& old,
                         FileError* error = nullptr, const std::function<void()>& afterCheck = {});

// How ReplaceFile makes and places the new file.
struct ReplaceOptions {
    // The new file's permissions; without, an existing file's are kept and a
    // new file gets `newFileMode`.
    std::optional<mode_t> mode;
    mode_t newFileMode = 0600;
    // The temporary's name in the target's folder: `tempPrefix` + the target's
    // name + `tempSuffix` + six random characters.
    std::string tempPrefix = ".";
    std::string tempSuffix = ".";
    // Runs once the temporary is whole on the disk, just before the rename;
    // returning false abandons the replacement (the file stays as it was).
    std::function<bool()> beforeRename;
};

// Replaces the file at `path` as a whole with `content`: a temporary file
// beside it, written, given its permissions, synced and closed, renamed over
// the file, and the folder synced, so that a kill or a full disk at any step
// leaves the old file or the new one and never a part (and no temporary,
// unless the process itself is killed). A symbolic link at `path` is
// followed, not replaced; anything but a regular file there fails the call
// (NotAFile) and is left alone. The folder must exist. When only the folder
// sync fails, the file has been replaced and the kind is FolderSyncFailed.
bool ReplaceFile(const std::string& path, std::string_view content,
                 const ReplaceOptions& options = {}, FileError* error = nullptr);

}  // namespace fillora::fileio
