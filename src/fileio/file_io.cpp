// SPDX-License-Identifier: GPL-3.0-or-later

#include "fileio/file_io.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

namespace fillora::fileio {

namespace {

// Always returns false, so a caller can record the reason and leave in one statement; those that
// return a UniqueFd ignore the result and return an empty one. `error` may be null when the caller
// does not want the reason.
bool Fail(FileError* error, FileErrorKind kind, int sysError, const std::string& path) {
    if (error) *error = FileError{kind, sysError, path};
    return false;
}

// Overwrites whatever an earlier failure left, so a FileError reused over several calls never
// shows a stale reason after a success.
void Succeed(FileError* error) {
    if (error) *error = FileError{};
}

// The errnos taken to mean that the kernel or file system lacks an operation, as opposed to
// refusing it this time. RenameNoReplace and ExchangeIfUnchanged go on to a weaker method only for
// these.
bool Unsupported(int err) {
    return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP;
}

// Inode numbers are unique only within one device, so both must match. The pair survives a rename,
// which lets ExchangeIfUnchanged recognise the old file under its temporary name.
bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `name` in `folder` is (not a link to) the file `file`.
bool Names(int folder, const std::string& name, const struct stat& file) {
    struct stat now {};
    return ::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, file);
}

// Whether the file open at `fd` still has the size and modification time `old` had.
bool Unwritten(int fd, const struct stat& old) {
    // Nanoseconds count too: a second write within the same second that keeps the size would
    // otherwise go unseen.
    struct stat now {};
    return ::fstat(fd, &now) == 0 && now.st_size == old.st_size &&
           now.st_mtim.tv_sec == old.st_mtim.tv_sec && now.st_mtim.tv_nsec == old.st_mtim.tv_nsec;
}

// Repeats `readSome(buffer, count, done)` over short reads until `len` bytes or the end.
template <typename ReadSome>
ssize_t ReadLoop(void* buf, std::size_t len, ReadSome&& readSome) {
    auto* p = static_cast<char*>(buf);
    std::size_t done = 0;
    while (done < len) {
        // `done` is passed on for PreadFull, which needs it to work out the file position. With
        // len 10 and a first read of 4, the next call asks for 6 bytes at p + 4 with done = 4; if
        // that meets the end, the result is 4.
        const ssize_t n = readSome(p + done, len - done, done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Bytes already read are not reported; errno is still that of the failed read.
            return -1;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

}  // namespace

// Sorts an errno into the kinds that mean the same whatever the operation was; `otherwise` names
// the operation that failed and is used for the rest. EEXIST has no case here, so callers that
// care about it test for it first.
FileErrorKind KindFromErrno(int err, FileErrorKind otherwise) {
    switch (err) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return FileErrorKind::DiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
            return FileErrorKind::AccessDenied;
        case ENOENT:
        case ENOTDIR:
            return FileErrorKind::NotFound;
        // What open reports when O_NOFOLLOW meets a symbolic link; a chain of too many links gives
        // the same errno.
        case ELOOP:
            return FileErrorKind::LinkRefused;
        default:
            return otherwise;
    }
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far is closed before the new one is taken. Without the self-check
        // above, assigning an object to itself would close the descriptor it is meant to keep.
        Reset();
        fd_ = other.Release();
    }
    return *this;
}

// Hands ownership to the caller, who must close the descriptor; the destructor then has nothing
// left to close.
int UniqueFd::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

// Drops the result of close. Where a late write error matters, Close is the one to call, as
// FinishTemporary does.
void UniqueFd::Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Closing an empty object counts as success, so a second call does no harm. The member is emptied
// before close runs: the number may be given to another file at once, and must not be closed again
// from here.
bool UniqueFd::Close() {
    if (fd_ < 0) return true;
    const int fd = Release();
    // Linux releases the descriptor even when close reports EINTR; never retry.
    return ::close(fd) == 0;
}

UniqueFd OpenRegularAt(int folder, const std::string& name, int flags, FileError* error,
                       struct stat* st) {
    // Creating is left to OpenOrCreateRegularAt and CreateNewAt; openat would also need a mode
    // argument with O_CREAT, and none is passed here.
    flags &= ~O_CREAT;
    // O_NONBLOCK keeps the open from waiting on a FIFO with no partner, and O_NOCTTY keeps a
    // terminal from becoming the program's controlling one. What was really opened is checked
    // afterwards.
    UniqueFd fd(::openat(folder, name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        const int err = errno;
        // A folder or FIFO without a reader opened to write, a device
        // without a driver or a socket: something other than a file has the name.
        struct stat there {};
        if ((err == EISDIR || err == ENXIO || err == ENODEV || err == EOPNOTSUPP) &&
            ::fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISREG(there.st_mode)) {
            Fail(error, FileErrorKind::NotAFile, err, name);
            return {};
        }
        Fail(error, KindFromErrno(err, FileErrorKind::OpenFailed), err, name);
        return {};
    }
    struct stat own {};
    struct stat& info = st ? *st : own;
    // Asks the open descriptor, not the name, so the answer is about the very file that will be
    // used even if the name is given to another one meanwhile.
    if (::fstat(fd.get(), &info) != 0) {
        Fail(error, FileErrorKind::ReadFailed, errno, name);
        return {};
    }
    if (!S_ISREG(info.st_mode)) {
        Fail(error, FileErrorKind::NotAFile, 0, name);
        return {};
    }
    // The flag was needed only for the open itself, so it is taken off again unless the caller
    // asked for it.
    if ((flags & O_NONBLOCK) == 0) {
        const int now = ::fcntl(fd.get(), F_GETFL);
        if (now < 0 || ::fcntl(fd.get(), F_SETFL, now & ~O_NONBLOCK) != 0) {
            Fail(error, FileErrorKind::OpenFailed, errno, name);
            return {};
        }
    }
    Succeed(error);
    return fd;
}

UniqueFd OpenRegular(const std::string& path, int flags, FileError* error, struct stat* st) {
    return OpenRegularAt(AT_FDCWD, path, flags, error, st);
}

namespace {

// Writes `content` to the new temporary open at `fd`, gives it `mode`, makes
// it durable and closes it; false with the reason (about `path`) otherwise.
bool FinishTemporary(UniqueFd& fd, std::string_view content, mode_t mode, const std::string& path,
                     FileError* error) {
    // Reads errno first, before building the error can disturb it.
    const auto failed = [&](FileErrorKind otherwise) {
        const int err = errno;
        return Fail(error, KindFromErrno(err, otherwise), err, path);
    };
    if (!WriteAll(fd.get(), content)) return failed(FileErrorKind::WriteFailed);
    // mkostemp creates the file for its owner only, so a wider mode applies only once the content
    // is complete. fchmod also ignores the umask, and coming before fsync it is made durable with
    // the content.
    if (::fchmod(fd.get(), mode) != 0) return failed(FileErrorKind::WriteFailed);
    if (::fsync(fd.get()) != 0) return failed(FileErrorKind::SyncFailed);
    // Some file systems report a write error only at close, so the result is checked before the
    // caller gives the file its final name.
    if (!fd.Close()) return failed(FileErrorKind::WriteFailed);
    return true;
}

}  // namespace

// Tries to open, then to create exclusively, and starts over if someone else made the file in
// between. A plain O_CREAT would not tell which of the two happened, and `created` must be exact:
// the CSV export removes a file after a failure only if it made it.
UniqueFd OpenOrCreateRegularAt(int folder, const std::string& name, int flags, mode_t mode,
                               bool* created, FileError* error, struct stat* st) {
    flags &= ~(O_CREAT | O_EXCL);
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (created) *created = false;
        FileError opened;
        UniqueFd fd = OpenRegularAt(folder, name, flags, &opened, st);
        // KindFromErrno also gives NotFound for ENOTDIR, which creating the file cannot cure, so
        // the errno itself must be ENOENT.
        if (fd.valid() || opened.kind != FileErrorKind::NotFound || opened.sysError != ENOENT) {
            if (error) *error = opened;
            return fd;
        }
        fd = UniqueFd(
            ::openat(folder, name.c_str(), flags | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode));
        if (!fd.valid()) {
            const int err = errno;
            if (err == EEXIST) continue;
            Fail(error, KindFromErrno(err, FileErrorKind::OpenFailed), err, name);
            return {};
        }
        if (created) *created = true;
        struct stat own {};
        if (::fstat(fd.get(), st ? st : &own) != 0) {
            Fail(error, FileErrorKind::OpenFailed, errno, name);
            return {};
        }
        Succeed(error);
        return fd;
    }
    // Reached after eight rounds of "not there" followed by "already there". A dangling symbolic
    // link does this when links are followed: the open finds no target, while O_EXCL refuses the
    // link's own name.
    Fail(error, FileErrorKind::OpenFailed, EAGAIN, name);
    return {};
}

// O_EXCL makes the check and the creation one step, and refuses a symbolic link too, even one that
// leads nowhere.
UniqueFd CreateNewAt(int folder, const std::string& name, int flags, mode_t mode,
                     FileError* error) {
    UniqueFd fd(
        ::openat(folder, name.c_str(), flags | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode));
    if (!fd.valid()) {
        const int err = errno;
        Fail(error,
             err == EEXIST ? FileErrorKind::AlreadyExists
                           : KindFromErrno(err, FileErrorKind::OpenFailed),
             err, name);
        return {};
    }
    Succeed(error);
    return fd;
}

// O_DIRECTORY makes the open fail with ENOTDIR on anything but a folder, which is reported as
// NotFound.
UniqueFd OpenFolderAt(int folder, const std::string& path, FileError* error) {
    UniqueFd fd(::openat(folder, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) {
        const int err = errno;
        Fail(error, KindFromErrno(err, FileErrorKind::OpenFailed), err, path);
        return {};
    }
    Succeed(error);
    return fd;
}

// Writes a temporary in the same folder and only then gives it the final name, so nobody sees a
// half-written file there and an existing one is never replaced.
bool CreateFileWith(const std::string& path, std::string_view content, mode_t mode,
                    FileError* error) {
    const auto [folder, name] = SplitFolderAndName(path);
    // Kept open to the end: the rename, the cleanup and the last sync all go through this
    // descriptor.
    const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) {
        const int err = errno;
        return Fail(error, KindFromErrno(err, FileErrorKind::OpenFailed), err, folder);
    }
    // For "/data/a.log" this gives "/data/.a.log.XXXXXX"; mkostemp puts its own characters in
    // place of the X's. The root is treated apart to avoid a double slash.
    std::string temp = (folder == "/" ? std::string("/") : folder + "/") + "." + name + ".XXXXXX";
    UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.valid()) {
        const int err = errno;
        return Fail(error, KindFromErrno(err, FileErrorKind::WriteFailed), err, temp);
    }
    const std::string tempName = temp.substr(temp.rfind('/') + 1);
    // Removes the temporary on every early return. Declared after `dir`, it is destroyed first,
    // while the folder's descriptor is still open.
    struct Cleanup {
        int folder;
        std::string name;
        ~Cleanup() {
            if (!name.empty()) ::unlinkat(folder, name.c_str(), 0);
        }
    } cleanup{dir.get(), tempName};
    const auto failed = [&](FileErrorKind otherwise) {
        const int err = errno;
        return Fail(error, KindFromErrno(err, otherwise), err, path);
    };
    if (!FinishTemporary(fd, content, mode, path, error)) return false;
    if (!RenameNoReplace(dir.get(), tempName, name)) {
        if (errno == EEXIST) return Fail(error, FileErrorKind::AlreadyExists, EEXIST, path);
        return failed(FileErrorKind::ReplaceFailed);
    }
    // The temporary name no longer exists, so there is nothing left to clean up.
    cleanup.name.clear();
    // The new name is durable only once the folder is synced. If that fails, false is returned
    // although the complete file is already in place; the separate kind tells this case apart.
    if (::fsync(dir.get()) != 0) return Fail(error, FileErrorKind::FolderSyncFailed, errno, folder);
    Succeed(error);
    return true;
}

bool ReadRegularFile(const std::string& path, std::size_t cap, std::string& out, FileError* error,
                     struct stat* st,
                     const std::function<bool(std::size_t read, std::size_t size)>& onBlock) {
    out.clear();
    struct stat own {};
    struct stat& info = st ? *st : own;
    const UniqueFd fd = OpenRegular(path, O_RDONLY, error, &info);
    if (!fd.valid()) return false;
    // Checked before reserving, so an oversized file costs no memory.
    if (static_cast<std::uint64_t>(info.st_size) > cap)
        return Fail(error, FileErrorKind::TooLarge, 0, path);
    // Only a hint: the loop reads to the actual end, whatever the size was at the open.
    out.reserve(static_cast<std::size_t>(info.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            out.clear();
            return Fail(error, FileErrorKind::ReadFailed, err, path);
        }
        if (n == 0) break;
        // The file can grow after the size check. With a cap of 100000, a block of 65536 fits, but
        // 40000 more would make 105536 and the read fails.
        if (out.size() + static_cast<std::size_t>(n) > cap) {
            out.clear();  // grew while read: never take a cut-off part for the whole
            out.shrink_to_fit();
            return Fail(error, FileErrorKind::TooLarge, 0, path);
        }
        out.append(buf, static_cast<std::size_t>(n));
        // Gets the running total and the size at the open, so the total can exceed the size if the
        // file grows. Returning false cancels the read, told as ECANCELED; an empty file never
        // gets a call.
        if (onBlock && !onBlock(out.size(), static_cast<std::size_t>(info.st_size))) {
            out.clear();
            out.shrink_to_fit();
            return Fail(error, FileErrorKind::ReadFailed, ECANCELED, path);
        }
    }
    Succeed(error);
    return true;
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : fd_(std::move(other.fd_)), data_(other.data_), size_(other.size_) {
    // Only one object may own the mapping; otherwise both destructors would unmap the same pages.
    other.data_ = nullptr;
    other.size_ = 0;
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        Reset();
        fd_ = std::move(other.fd_);
        data_ = other.data_;
        size_ = other.size_;
        other.data_ = nullptr;
        other.size_ = 0;
    }
    return *this;
}

void MappedFile::Reset() {
    // The bytes go before the lease: nobody may write them while they are mapped.
    if (data_ != nullptr) ::munmap(const_cast<char*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
    fd_.Reset();
}

// Gives no reason on failure, and `out` is then left empty. An empty file fails too, since mmap
// refuses a length of zero.
bool MapRegularFile(const std::string& path, std::size_t cap, MappedFile& out) {
    out.Reset();
    struct stat info {};
    UniqueFd fd = OpenRegular(path, O_RDONLY, nullptr, &info);
    if (!fd.valid()) return false;
    // The lease's break is told by a signal; SIGURG's default is to ignore it
    // (SIGIO's would end the program).
    if (::fcntl(fd.get(), F_SETSIG, SIGURG) != 0 || ::fcntl(fd.get(), F_SETLEASE, F_RDLCK) != 0)
        return false;
    // The size under the lease: a writer may have changed it since the open.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
        static_cast<std::uint64_t>(info.st_size) > cap)
        return false;
    const auto size = static_cast<std::size_t>(info.st_size);
    void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (at == MAP_FAILED) return false;
    // The lease lasts only while the descriptor is open, so it moves into `out` along with the
    // mapping.
    out.fd_ = std::move(fd);
    out.data_ = static_cast<const char*>(at);
    out.size_ = size;
    return true;
}

ssize_t ReadFull(int fd, void* buf, std::size_t len) {
    return ReadLoop(
        buf, len, [fd](char* at, std::size_t count, std::size_t) { return ::read(fd, at, count); });
}

// Leaves the descriptor's own position alone; each round reads at `offset` plus what is already
// done.
ssize_t PreadFull(int fd, void* buf, std::size_t len, off_t offset) {
    return ReadLoop(buf, len, [fd, offset](char* at, std::size_t count, std::size_t done) {
        return ::pread(fd, at, count, offset + static_cast<off_t>(done));
    });
}

// On false, part of the data may already be written: the caller must take it back or discard the
// file.
bool WriteAll(int fd, const void* buf, std::size_t len) {
    const auto* p = static_cast<const char*>(buf);
    std::size_t done = 0;
    while (done < len) {
        const ssize_t n = ::write(fd, p + done, len - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            // A write of zero bytes sets no errno; this gives callers a reason to report, and
            // returning keeps the loop from spinning.
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool SyncFile(int fd, FileError* error) {
    if (::fsync(fd) != 0) return Fail(error, FileErrorKind::SyncFailed, errno, {});
    Succeed(error);
    return true;
}

bool SyncFolder(const std::string& folder, FileError* error) {
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) {
        const int err = errno;
        return Fail(error, KindFromErrno(err, FileErrorKind::SyncFailed), err, folder);
    }
    if (::fsync(fd.get()) != 0) return Fail(error, FileErrorKind::SyncFailed, errno, folder);
    Succeed(error);
    return true;
}

// Returns the path at the end of the chain of links, even if nothing exists there yet. "/a/log"
// pointing to "../b/log" becomes "/a/../b/log", because a relative target counts from the link's
// folder.
std::string FollowLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {  // beyond that a loop: the open then fails
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        // One byte more than the expected length: a buffer filled completely means the target may
        // have been cut, and the link is then left unresolved. Some links report size 0, hence the
        // 255.
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) break;
        target.resize(static_cast<std::size_t>(n));
        path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
    }
    return path;
}

// Tries three ways in turn, each only when the one before is not supported. On false, errno tells
// why, and EEXIST means that `to` is taken; callers rely on that.
bool RenameNoReplace(int folder, const std::string& from, const std::string& to) {
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (!Unsupported(errno)) return false;
    // Without an exclusive rename: a second name, then the temporary one goes.
    if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) == 0) {
        ::unlinkat(folder, from.c_str(), 0);
        return true;
    }
    // EPERM joins the unsupported cases here because link reports it on file systems without hard
    // links.
    if (errno == EEXIST || (errno != EPERM && !Unsupported(errno))) return false;
    // No links either (FAT): the caller's lock keeps other writers of this program out.
    struct stat st {};
    if (::fstatat(folder, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(folder, from.c_str(), folder, to.c_str()) == 0;
}

bool ExchangeIfUnchanged(int folder, const std::string& temp, const struct stat& tempSt,
                         const std::string& name, int oldFd, const struct stat& old,
                         FileError* error, const std::function<void()>& afterCheck) {
    // Three conditions must hold: the name still leads to the old file, the temporary is still the
    // one written, and the old content has not been touched.
    if (!Names(folder, name, old) || !Names(folder, temp, tempSt) || !Unwritten(oldFd, old))
        return Fail(error, FileErrorKind::ChangedMeanwhile, 0, name);
    // Runs in the gap between the check and the exchange, the very gap the second check below
    // covers.
    if (afterCheck) afterCheck();
    if (::renameat2(folder, temp.c_str(), folder, name.c_str(), RENAME_EXCHANGE) == 0) {
        // After the exchange the old file carries the temporary name, so this looks at exactly
        // what was displaced.
        if (Names(folder, temp, old) && Unwritten(oldFd, old)) {
            // The old file now has the temporary name and goes.
            ::unlinkat(folder, temp.c_str(), 0);
            Succeed(error);
            return true;
        }
        // Someone changed the file between the check and the exchange: undo.
        ::renameat2(folder, temp.c_str(), folder, name.c_str(), RENAME_EXCHANGE);
        return Fail(error, FileErrorKind::ChangedMeanwhile, 0, name);
    }
    const int err = errno;
    // One of the two names vanished after the check, which counts as a change by someone else.
    if (err == ENOENT) return Fail(error, FileErrorKind::ChangedMeanwhile, err, name);
    if (!Unsupported(err))
        return Fail(error, KindFromErrno(err, FileErrorKind::ReplaceFailed), err, name);
    // No atomic exchange here: the check above is the last word.
    if (::renameat(folder, temp.c_str(), folder, name.c_str()) != 0) {
        const int e = errno;
        return Fail(error, KindFromErrno(e, FileErrorKind::ReplaceFailed), e, name);
    }
    Succeed(error);
    return true;
}

bool ReplaceFile(const std::string& given, std::string_view content, const ReplaceOptions& options,
                 FileError* error) {
    // Links are resolved first, so a link stays a link and the file it points to is replaced;
    // renaming over the link would put a plain file in its place.
    const std::string path = FollowLinks(given);
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) return Fail(error, FileErrorKind::NotAFile, 0, path);
    // An explicit mode wins, then the mode of the file being replaced, then the one for new files.
    // A file with 0640 stays 0640, where the temporary would otherwise leave it at 0600.
    const mode_t mode =
        options.mode ? *options.mode : (exists ? existing.st_mode & 07777 : options.newFileMode);
    const auto [folder, name] = SplitFolderAndName(path);
    std::string temp = (folder == "/" ? std::string("/") : folder + "/") + options.tempPrefix +
                       name + options.tempSuffix + "XXXXXX";
    UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.valid()) {
        const int err = errno;
        return Fail(error, KindFromErrno(err, FileErrorKind::WriteFailed), err, temp);
    }
    struct Cleanup {
        std::string name;
        ~Cleanup() {
            if (!name.empty()) ::unlink(name.c_str());
        }
    } cleanup{temp};
    const auto failed = [&](FileErrorKind otherwise) {
        const int err = errno;
        return Fail(error, KindFromErrno(err, otherwise), err, path);
    };
    if (!FinishTemporary(fd, content, mode, path, error)) return false;
    // The caller's last chance to stop: the new content is already durable, but the old file is
    // still in place. Refusing removes the temporary and reports WriteFailed without an errno.
    if (options.beforeRename && !options.beforeRename())
        return Fail(error, FileErrorKind::WriteFailed, 0, path);
    if (::rename(temp.c_str(), path.c_str()) != 0) return failed(FileErrorKind::ReplaceFailed);
    cleanup.name.clear();
    FileError synced;
    // The new content is already in place at this point; a failure here says only that the rename
    // may not survive a crash.
    if (!SyncFolder(folder, &synced))
        return Fail(error, FileErrorKind::FolderSyncFailed, synced.sysError, folder);
    Succeed(error);
    return true;
}

}  // namespace fillora::fileio
