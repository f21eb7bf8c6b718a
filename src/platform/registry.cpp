// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <vector>

#include "fileio/file_io.h"
#include "platform/utf16.h"

namespace fillora {
namespace {

// A file larger than this is no registry of ours; it is kept aside as damaged.
constexpr off_t kMaxFileBytes = 64 << 20;

// One locked view of the file: the hive as read, and whether it must be written.
struct Session {
    std::string path;  // the file that is read and replaced: links followed
    fileio::UniqueFd lockFd;
    bool exclusive = false;
    bool existed = false;  // the file was there when read
    mode_t mode = 0600;    // ... with these permissions, which a rewrite keeps
    bool damaged = false;  // ... but not every line of it could be read
    std::size_t firstBadLine = 0;
    bool dirty = false;
    RegistryHive hive;
};

thread_local Session* g_batch = nullptr;

using fileio::FolderOf;
using fileio::FollowLinks;

// Reads the file whole; *tooLarge when it is far too large to be ours.
// Anything but a regular file (a FIFO, a folder, a device) is refused
// without waiting on it.
RegistryError ReadWholeFile(const std::string& path, std::string* text, bool* exists, mode_t* mode,
                            bool* tooLarge) {
    fileio::FileError error;
    struct stat st {};
    const bool read =
        fileio::ReadRegularFile(path, static_cast<std::size_t>(kMaxFileBytes), *text, &error, &st);
    *tooLarge = error.kind == fileio::FileErrorKind::TooLarge;
    *exists = error.kind != fileio::FileErrorKind::NotFound;
    if (read || *tooLarge) {
        if (mode) *mode = st.st_mode & 07777;
        return kRegOk;
    }
    if (!*exists) return kRegOk;
    return error.kind == fileio::FileErrorKind::NotAFile ? kRegErrorNotAFile : kRegErrorReadFault;
}

// Creates the folder and any missing parents, each private to the user.
bool MakeFolders(const std::string& folder) {
    std::filesystem::path sofar;
    for (const auto& part : std::filesystem::path(folder)) {
        sofar /= part;
        if (::mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Keeps a damaged file under a new name beside it: a hard link where the file
// system allows one (nothing is copied), a private copy otherwise.
bool KeepAside(const std::string& path) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
    for (int n = 1; n < 1000; ++n) {
        std::string aside = path + ".damaged-" + stamp;
        if (n > 1) aside += "-" + std::to_string(n);
        if (::link(path.c_str(), aside.c_str()) == 0) return true;
        if (errno == EEXIST) continue;
        if (errno == ENOENT) return true;  // nothing left to keep
        // No hard links here: copy.
        std::string text;
        bool exists = false, tooLarge = false;
        if (ReadWholeFile(path, &text, &exists, nullptr, &tooLarge) != kRegOk || tooLarge)
            return false;
        fileio::FileError error;
        if (fileio::CreateFileWith(aside, text, 0600, &error) ||
            error.kind == fileio::FileErrorKind::FolderSyncFailed)
            return true;
        if (error.kind == fileio::FileErrorKind::AlreadyExists) continue;
        return false;
    }
    return false;
}

RegistryError OpenSession(bool exclusive, Session* s) {
    s->exclusive = exclusive;
    const std::string named = RegistryFilePath();
    if (exclusive && !MakeFolders(FolderOf(named))) return kRegErrorWriteFault;
    s->path = FollowLinks(named);
    // The lock lies beside the file itself, whichever name led to it.
    const std::string lockPath = s->path + ".lock";
    s->lockFd =
        fileio::OpenOrCreateRegularAt(AT_FDCWD, lockPath, O_RDWR | O_NOFOLLOW, 0600, nullptr);
    if (!s->lockFd.valid()) {
        // A reader can do without: the file is only ever replaced whole, by rename.
        if (exclusive) return kRegErrorWriteFault;
    } else {
        int rc;
        do {
            rc = ::flock(s->lockFd.get(), exclusive ? LOCK_EX : LOCK_SH);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            s->lockFd.Reset();
            if (exclusive) return kRegErrorWriteFault;
        }
    }
    std::string text;
    bool tooLarge = false;
    const RegistryError rc = ReadWholeFile(s->path, &text, &s->existed, &s->mode, &tooLarge);
    if (rc != kRegOk) return rc;
    if (tooLarge) {
        s->damaged = true;  // read as empty, and kept aside before the first change
    } else if (s->existed) {
        s->damaged = !ParseRegistryFile(text, &s->hive, &s->firstBadLine);
    }
    return kRegOk;
}

void CloseSession(Session* s) {
    s->lockFd.Reset();  // closing releases the lock
}

// How old a temporary beside the registry must be before a commit may take it.
constexpr std::time_t kStaleTempSeconds = 10 * 60;

// Whether `name` is one of the temporaries a commit makes beside `file`:
// "<file>." and six letters or digits.
bool IsRegistryTempName(std::string_view name, std::string_view file) {
    if (name.size() != file.size() + 7 || name.substr(0, file.size()) != file ||
        name[file.size()] != '.')
        return false;
    for (const char c : name.substr(file.size() + 1))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// Removes the temporaries that killed commits left beside the registry at
// `path`: only a regular file of this user with one link, unchanged for ten
// minutes, whose text reads as a registry without a damaged line. Anything
// else of that name stays. Runs under the exclusive lock, so no commit of
// ours is writing one.
void SweepStaleTemps(const std::string& path) {
    const auto [folder, file] = fileio::SplitFolderAndName(path);
    std::vector<std::string> candidates;
    {
        const fileio::UniqueFd dirFd = fileio::OpenFolderAt(AT_FDCWD, folder);
        if (!dirFd.valid()) return;
        DIR* dir = ::fdopendir(::dup(dirFd.get()));
        if (!dir) return;
        while (const dirent* entry = ::readdir(dir))
            if (IsRegistryTempName(entry->d_name, file)) candidates.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    const std::time_t staleBefore = std::time(nullptr) - kStaleTempSeconds;
    for (const std::string& name : candidates) {
        const std::string temp = folder + "/" + name;
        struct stat st {};
        if (::lstat(temp.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
            st.st_uid != ::geteuid() || st.st_mtime > staleBefore)
            continue;
        std::string text;
        struct stat opened {};
        if (!fileio::ReadRegularFile(temp, static_cast<std::size_t>(kMaxFileBytes), text, nullptr,
                                     &opened) ||
            opened.st_ino != st.st_ino || opened.st_dev != st.st_dev || text.empty())
            continue;
        RegistryHive hive;
        std::size_t badLine = 0;
        if (ParseRegistryFile(text, &hive, &badLine)) ::unlink(temp.c_str());
    }
}

// Writes the hive through a temporary file renamed over the old one.
RegistryError CommitSession(Session* s) {
    if (!s->dirty) return kRegOk;
    const std::string text = FormatRegistryFile(s->hive);
    // A file too large to be read back would lose every value at the next reading.
    if (text.size() > static_cast<std::size_t>(kMaxFileBytes)) return kRegErrorWriteFault;
    SweepStaleTemps(s->path);
    fileio::ReplaceOptions options;
    options.mode = s->existed ? s->mode : 0600;
    options.tempPrefix = "";  // "registry.reg.XXXXXX", beside the file
    if (s->damaged && s->existed) options.beforeRename = [s] { return KeepAside(s->path); };
    fileio::FileError error;
    const bool replaced = fileio::ReplaceFile(s->path, text, options, &error);
    if (!replaced && error.kind != fileio::FileErrorKind::FolderSyncFailed)
        return kRegErrorWriteFault;
    s->dirty = false;
    s->damaged = false;
    s->firstBadLine = 0;
    s->existed = true;
    return replaced ? kRegOk : kRegErrorWriteFault;
}

// Runs fn(hive, dirty) on the file's contents: inside this thread's batch if
// there is one, else under its own lock, writing afterwards when fn changed something.
template <class Fn>
RegistryError WithRegistry(bool change, Fn fn) {
    if (g_batch) return fn(g_batch->hive, g_batch->dirty);
    Session s;
    RegistryError rc = OpenSession(change, &s);
    if (rc == kRegOk) {
        rc = fn(s.hive, s.dirty);
        if (change && s.dirty) {
            const RegistryError w = CommitSession(&s);
            if (w != kRegOk) rc = w;
        }
    }
    CloseSession(&s);
    return rc;
}

// Splits a key path into its names; nothing when a name is unfit.
std::optional<std::vector<std::string>> SplitKeyPath(std::string_view path) {
    std::vector<std::string> parts;
    if (path.empty()) return parts;
    while (true) {
        const std::size_t slash = path.find('\\');
        const std::string_view part = path.substr(0, slash);
        if (!IsValidKeyName(part)) return std::nullopt;
        parts.emplace_back(part);
        if (parts.size() > kRegMaxKeyDepth) return std::nullopt;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

// The key an open handle names, or the error a call with it answers.
RegistryError KeyOf(RegistryHive& hive, const RegistryKey& key, RegistryKeyNode** node) {
    if (!key.open) return kRegErrorInvalidHandle;
    if (!SplitKeyPath(key.path)) return kRegErrorInvalidHandle;
    *node = FindRegistryKey(hive.Root(key.root), key.path);
    return *node ? kRegOk : kRegErrorKeyDeleted;
}

}  // namespace

std::string RegistryFilePath() {
    if (const char* env = std::getenv("FILLORA_REGISTRY"); env && *env) return env;
    std::filesystem::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        config = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = ::getpwuid(::getuid());
            home = pw && pw->pw_dir ? pw->pw_dir : "/";
        }
        config = std::filesystem::path(home) / ".config";
    }
    return (config / "fillora" / "registry.reg").string();
}

RegistryError CreateRegistryKey(RegistryRoot root, std::string_view path, RegistryKey* key,
                                int* disposition) {
    const auto parts = SplitKeyPath(path);
    if (!parts || !key) return kRegErrorInvalidParameter;
    int result = kRegOpenedExistingKey;
    const auto create = [&](RegistryHive& hive, bool& dirty) {
        RegistryKeyNode* node = &hive.Root(root);
        result = kRegOpenedExistingKey;
        for (const auto& p : *parts) {
            RegistryKeyNode* next = FindRegistryKey(*node, p);
            if (!next) {
                auto& kids = node->subkeys;
                auto at = kids.begin();
                while (at != kids.end() && RegistryNameLess(at->name, p)) ++at;
                next = &*kids.insert(at, RegistryKeyNode{p, {}, {}});
                result = kRegCreatedNewKey;
                dirty = true;
            }
            node = next;
        }
        return kRegOk;
    };
    // Most calls open a key that is there; only a missing one costs a write.
    bool exists = false;
    RegistryError rc = kRegOk;
    if (!g_batch) {
        rc = WithRegistry(false, [&](RegistryHive& hive, bool&) {
            exists = FindRegistryKey(hive.Root(root), path) != nullptr;
            return kRegOk;
        });
        if (rc != kRegOk) return rc;
    }
    if (!exists) rc = WithRegistry(true, create);
    if (rc != kRegOk) return rc;
    *key = RegistryKey{root, std::string(path), true};
    if (disposition) *disposition = result;
    return kRegOk;
}

RegistryError OpenRegistryKey(RegistryRoot root, std::string_view path, RegistryKey* key) {
    const auto parts = SplitKeyPath(path);
    if (!parts || !key) return kRegErrorInvalidParameter;
    const RegistryError rc = WithRegistry(false, [&](RegistryHive& hive, bool&) {
        return FindRegistryKey(hive.Root(root), path) ? kRegOk : kRegErrorFileNotFound;
    });
    if (rc == kRegOk) *key = RegistryKey{root, std::string(path), true};
    return rc;
}

void CloseRegistryKey(RegistryKey* key) {
    if (key) key->open = false;
}

RegistryError QueryRegistryValue(const RegistryKey& key, std::string_view name, std::uint32_t* type,
                                 void* data, std::uint32_t* length) {
    if (!length && data) return kRegErrorInvalidParameter;
    return WithRegistry(false, [&](RegistryHive& hive, bool&) {
        RegistryKeyNode* node;
        if (const RegistryError rc = KeyOf(hive, key, &node); rc != kRegOk) return rc;
        const RegistryValue* v = FindRegistryValue(*node, name);
        if (!v) return kRegErrorFileNotFound;
        const auto size = static_cast<std::uint32_t>(v->data.size());
        if (type) *type = v->type;
        if (data && *length < size) {
            *length = size;
            return kRegErrorMoreData;
        }
        if (data && size > 0) std::memcpy(data, v->data.data(), size);
        if (length) *length = size;
        return kRegOk;
    });
}

RegistryError SetRegistryValue(const RegistryKey& key, std::string_view name, std::uint32_t type,
                               const void* data, std::uint32_t length) {
    if (!IsValidValueName(name) || length > kRegMaxValueBytes || (!data && length > 0)) {
        return kRegErrorInvalidParameter;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    RegistryValue wanted{std::string(name), type, std::vector<std::uint8_t>(bytes, bytes + length)};
    return WithRegistry(true, [&](RegistryHive& hive, bool& dirty) {
        RegistryKeyNode* node;
        if (const RegistryError rc = KeyOf(hive, key, &node); rc != kRegOk) return rc;
        RegistryValue* v = FindRegistryValue(*node, name);
        if (!v) {
            node->values.push_back(std::move(wanted));
            dirty = true;
        } else if (v->type != type || v->data != wanted.data) {
            v->type = type;  // the name keeps the spelling it was created with
            v->data = std::move(wanted.data);
            dirty = true;
        }
        return kRegOk;
    });
}

RegistryError EnumRegistrySubkey(const RegistryKey& key, std::uint32_t index, std::string* name) {
    if (!name) return kRegErrorInvalidParameter;
    return WithRegistry(false, [&](RegistryHive& hive, bool&) {
        RegistryKeyNode* node;
        if (const RegistryError rc = KeyOf(hive, key, &node); rc != kRegOk) return rc;
        if (index >= node->subkeys.size()) return kRegErrorNoMoreItems;
        *name = node->subkeys[index].name;
        return kRegOk;
    });
}

RegistryError DeleteRegistryKey(RegistryRoot root, std::string_view path) {
    const auto parts = SplitKeyPath(path);
    if (!parts || parts->empty()) return kRegErrorInvalidParameter;
    const std::string& last = parts->back();
    const std::size_t slash = path.rfind('\\');
    const std::string_view parentPath =
        slash == std::string_view::npos ? "" : path.substr(0, slash);
    return WithRegistry(true, [&](RegistryHive& hive, bool& dirty) {
        RegistryKeyNode* parent = FindRegistryKey(hive.Root(root), parentPath);
        if (!parent) return kRegErrorFileNotFound;
        for (auto it = parent->subkeys.begin(); it != parent->subkeys.end(); ++it) {
            if (!RegistryNameEqual(it->name, last)) continue;
            if (!it->subkeys.empty()) return kRegErrorAccessDenied;
            parent->subkeys.erase(it);
            dirty = true;
            return kRegOk;
        }
        return kRegErrorFileNotFound;
    });
}

RegistryError SetRegistryString(const RegistryKey& key, std::string_view name,
                                std::string_view utf8) {
    const auto text = Utf8ToUtf16(utf8);
    if (!text || text->find(u'\0') != std::u16string::npos) return kRegErrorInvalidParameter;
    std::vector<std::uint8_t> bytes = ToUtf16LeBytes(*text);
    bytes.insert(bytes.end(), {0, 0});
    return SetRegistryValue(key, name, kRegSz, bytes.data(),
                            static_cast<std::uint32_t>(bytes.size()));
}

RegistryError QueryRegistryString(const RegistryKey& key, std::string_view name,
                                  std::string* utf8) {
    if (!utf8) return kRegErrorInvalidParameter;
    std::uint32_t length = 0;
    RegistryError rc = QueryRegistryValue(key, name, nullptr, nullptr, &length);
    if (rc != kRegOk) return rc;
    std::vector<std::uint8_t> bytes(length);
    std::uint32_t type = kRegNone;
    rc = QueryRegistryValue(key, name, &type, bytes.data(), &length);
    if (rc != kRegOk) return rc;  // changed between the two reads: answer as it stands
    if (type != kRegSz && type != kRegExpandSz) return kRegErrorInvalidParameter;
    auto out = Utf16ToUtf8(FromUtf16LeBytes(bytes.data(), length, nullptr));
    if (!out) return kRegErrorInvalidParameter;
    *utf8 = std::move(*out);
    return kRegOk;
}

struct RegistryBatch::State {
    Session session;
    RegistryError openResult = kRegOk;
    bool joined = false;  // an outer batch of this thread already holds the lock
    bool done = false;
};

RegistryBatch::RegistryBatch() : state_(new State) {
    if (g_batch) {
        state_->joined = true;
        return;
    }
    state_->openResult = OpenSession(true, &state_->session);
    if (state_->openResult == kRegOk) {
        g_batch = &state_->session;
    } else {
        CloseSession(&state_->session);
    }
}

RegistryBatch::~RegistryBatch() {
    if (!state_->joined && !state_->done && state_->openResult == kRegOk) {
        g_batch = nullptr;  // abandoned: nothing is written
        CloseSession(&state_->session);
    }
    delete state_;
}

RegistryError RegistryBatch::Opened() const {
    return state_->joined ? kRegOk : state_->openResult;
}

bool RegistryBatch::Damaged(std::size_t* firstBadLine) const {
    const Session* s = state_->joined ? g_batch : &state_->session;
    if (!s || Opened() != kRegOk) return false;
    if (firstBadLine) *firstBadLine = s->firstBadLine;
    return s->damaged;
}

RegistryError RegistryBatch::Commit() {
    if (state_->joined) return kRegOk;
    if (state_->done) return state_->openResult;
    state_->done = true;
    if (state_->openResult != kRegOk) return state_->openResult;
    g_batch = nullptr;
    state_->openResult = CommitSession(&state_->session);
    CloseSession(&state_->session);
    return state_->openResult;
}

RegistryError LoadRegistry(RegistryHive* hive, bool* damaged, std::size_t* firstBadLine) {
    if (!hive) return kRegErrorInvalidParameter;
    if (g_batch) {
        *hive = g_batch->hive;
        if (damaged) *damaged = g_batch->damaged;
        if (firstBadLine) *firstBadLine = g_batch->firstBadLine;
        return kRegOk;
    }
    Session s;
    const RegistryError rc = OpenSession(false, &s);
    CloseSession(&s);
    if (rc != kRegOk) return rc;
    *hive = std::move(s.hive);
    if (damaged) *damaged = s.damaged;
    if (firstBadLine) *firstBadLine = s.firstBadLine;
    return kRegOk;
}

}  // namespace fillora
