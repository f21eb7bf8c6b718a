// SPDX-License-Identifier: GPL-3.0-or-later
#include "logdata/temp_files.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <random>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "logdata/extras_file.h"
#include "logdata/extras_store.h"
#include "logdata/fill_up_record.h"
#include "logdata/log_store.h"

namespace fillora::detail {

namespace {

// Creates uniquely named, locked temporary files and clears away old ones whose writer is gone.
// The two sides meet in the name pattern and in the flock: CreateTempFile locks each file it
// makes, and SweepStaleTempFiles skips whatever it cannot lock. A file is briefly unlocked between
// its creation and its flock, and there its recent modification time keeps the sweep away. Both
// work relative to an open folder descriptor, so a renamed folder does not lead them elsewhere.
constexpr std::string_view kNameChars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kUniqueChars = 6;

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string NewTempName() {
    // One generator per thread, seeded once, needs no mutex.
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string name(kInsertionTempPrefix);
    // Both bounds are inclusive, hence the -1: indexes run from 0 to 61 for the 62 characters.
    std::uniform_int_distribution<std::size_t> pick(0, kNameChars.size() - 1);
    for (std::size_t i = 0; i < kUniqueChars; ++i) name += kNameChars[pick(random)];
    return name;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the file open at `fd` (described by `st`) holds what a rewrite of
// ours writes: a whole number of 24-byte records, at least the header, and the
// log's zero header first.
bool HoldsOurLogContent(int fd, const struct stat& st) {
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size < kHeaderSize || (size - kHeaderSize) % kRecordSize != 0) return false;
    std::array<std::uint8_t, kHeaderSize> header{};
    if (fileio::PreadFull(fd, header.data(), header.size(), 0) !=
        static_cast<ssize_t>(header.size()))
        return false;
    return header == LogFileHeader{}.reserved;
}

// Whether `text` (the start of a file) is what an extras rewrite of ours
// writes: the extras file's first line and its header, whole, after the
// ".next" file's line that names a log file by numbers, when it is one.
bool IsExtrasContent(std::string_view text) {
    const std::string_view next(kExtrasNextFirstWord);
    if (text.starts_with(next) && text.size() > next.size() && text[next.size()] == ' ') {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return false;
        for (const char c : text.substr(next.size(), end - next.size()))
            if (c != ' ' && (c < '0' || c > '9')) return false;
        text.remove_prefix(end + 1);
    }
    const std::string_view first(kExtrasFirstLine), header(kExtrasHeader);
    if (!text.starts_with(first) || text.size() <= first.size() || text[first.size()] != '\n')
        return false;
    text.remove_prefix(first.size() + 1);
    // A later version's columns come after the known ones.
    return text.starts_with(header) && text.size() > header.size() &&
           (text[header.size()] == '\n' || text[header.size()] == ',');
}

// Whether the file open at `fd` (described by `st`) holds what a rewrite of
// the log or of its extras writes.
bool HoldsOurContent(int fd, const struct stat& st) {
    if (HoldsOurLogContent(fd, st)) return true;
    // The ".next" line, the first line and the header come first, well within this.
    std::array<char, 512> start{};
    const ssize_t got = fileio::PreadFull(fd, start.data(), start.size(), 0);
    return got > 0 &&
           IsExtrasContent(std::string_view(start.data(), static_cast<std::size_t>(got)));
}

}  // namespace

bool CreateTempFile(int folder, TempFile& out) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = NewTempName();
        fileio::FileError error;
        UniqueFd fd = fileio::CreateNewAt(folder, name, O_RDWR | O_NOFOLLOW, 0600, &error);
        if (!fd.valid()) {
            if (error.kind == fileio::FileErrorKind::AlreadyExists) continue;
            errno = error.sysError;
            return false;
        }
        // Nobody else can hold a lock on a file this new.
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::unlinkat(folder, name.c_str(), 0);
            errno = err;
            return false;
        }
        out.name = std::move(name);
        out.fd = std::move(fd);
        return true;
    }
    errno = EEXIST;
    return false;
}

bool IsTempFileName(std::string_view name) {
    const std::string_view prefix(kInsertionTempPrefix);
    // The length is compared first, so the loop below sees exactly six characters: "FLRab12Z" is
    // refused for having five.
    if (name.size() != prefix.size() + kUniqueChars || name.substr(0, prefix.size()) != prefix)
        return false;
    for (char c : name.substr(prefix.size()))
        if (!IsNameChar(c)) return false;
    return true;
}

int SweepStaleTempFiles(int folder) {
    // A second descriptor: reading the folder moves its position, and closedir
    // closes what it was given.
    const int listFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return 0;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return 0;
    }
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(dir)) {
        if (IsTempFileName(entry->d_name)) candidates.emplace_back(entry->d_name);
    }
    ::closedir(dir);

    const std::time_t staleBefore =
        std::time(nullptr) -
        std::chrono::duration_cast<std::chrono::seconds>(kStaleTempAge).count();
    int removed = 0;
    for (const std::string& name : candidates) {
        struct stat named {};
        if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(named.st_mode) || named.st_nlink != 1 || named.st_uid != ::geteuid() ||
            named.st_mtime > staleBefore)
            continue;
        UniqueFd fd(::openat(folder, name.c_str(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!fd.valid()) continue;
        struct stat opened {};
        // A live writer holds its lock until it has renamed or removed the file.
        if (::fstat(fd.get(), &opened) != 0 || !SameFile(opened, named) ||
            ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // Only what our rewrites write is ours to take: whole records after
        // the log's zero header, or an extras file's first line and header.
        // A user's "FLRreport" is never that.
        if (!HoldsOurContent(fd.get(), opened)) continue;
        // Still the file that was checked and locked, under the same name.
        struct stat again {};
        if (::fstatat(folder, name.c_str(), &again, AT_SYMLINK_NOFOLLOW) != 0 ||
            !SameFile(again, opened))
            continue;
        if (::unlinkat(folder, name.c_str(), 0) == 0) ++removed;
    }
    return removed;
}

}  // namespace fillora::detail
