// SPDX-License-Identifier: GPL-3.0-or-later
//
// The per-user registry: a small hierarchical store of keys and typed values
// with the roots HKEY_CURRENT_USER and HKEY_CLASSES_ROOT, kept in one text
// file (see registry_file.h) at $FILLORA_REGISTRY, else
// $XDG_CONFIG_HOME/fillora/registry.reg (default ~/.config/fillora/).
//
// Calls answer like the platform registry: 0 or an error code. Every change is
// one atomic rewrite of the file under an exclusive lock and every read takes
// a shared lock, so the program and fillora-cli running at once never lose
// each other's keys. A line of the file that cannot be read is skipped and the
// rest is read; such a damaged file is kept beside itself under a new name
// before the first change replaces it. Comments and blank lines a person wrote
// in the file stay. When the file's name is a symbolic link, the file it
// leads to is read and replaced (beside itself, atomically), and the link
// stays. Anything but a regular file there (a FIFO, a folder) is refused
// without waiting on it.
//
// Key paths are components joined by '\' ("Software\Vantro\Fillora"); "" is
// the root itself. Key and value names compare without regard to ASCII case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry_file.h"

namespace fillora {

// Why a registry call did not take effect: a kind, numbered as the platform
// registry numbers its results (Ok = 0). The words for it are made where it
// is shown (fillora-cli's RegistryErrorText, the program's messages).
enum class RegistryError : long {
    Ok = 0,
    FileNotFound = 2,   // no such key or value
    AccessDenied = 5,   // the key still has subkeys
    InvalidHandle = 6,  // a closed or never opened key
    WriteFault = 29,    // the file could not be written
    ReadFault = 30,     // the file could not be read
    InvalidParameter = 87,
    MoreData = 234,     // the caller's buffer is too small
    NoMoreItems = 259,  // enumeration past the last subkey
    NotAFile = 1011,    // the file is no regular file (a FIFO, a folder)
    KeyDeleted = 1018,  // the open key has since been deleted
};
inline constexpr RegistryError kRegOk = RegistryError::Ok;
inline constexpr RegistryError kRegErrorFileNotFound = RegistryError::FileNotFound;
inline constexpr RegistryError kRegErrorAccessDenied = RegistryError::AccessDenied;
inline constexpr RegistryError kRegErrorInvalidHandle = RegistryError::InvalidHandle;
inline constexpr RegistryError kRegErrorWriteFault = RegistryError::WriteFault;
inline constexpr RegistryError kRegErrorReadFault = RegistryError::ReadFault;
inline constexpr RegistryError kRegErrorInvalidParameter = RegistryError::InvalidParameter;
inline constexpr RegistryError kRegErrorMoreData = RegistryError::MoreData;
inline constexpr RegistryError kRegErrorNoMoreItems = RegistryError::NoMoreItems;
inline constexpr RegistryError kRegErrorNotAFile = RegistryError::NotAFile;
inline constexpr RegistryError kRegErrorKeyDeleted = RegistryError::KeyDeleted;

// Dispositions reported by CreateRegistryKey.
inline constexpr int kRegCreatedNewKey = 1;
inline constexpr int kRegOpenedExistingKey = 2;

// An open key. It names the key by its path; every call reads the file afresh.
struct RegistryKey {
    RegistryRoot root = RegistryRoot::CurrentUser;
    std::string path;
    bool open = false;
};

// Opens the key at path below root, creating it and any missing parents;
// *disposition (may be null) tells whether it was created or already existed.
RegistryError CreateRegistryKey(RegistryRoot root, std::string_view path, RegistryKey* key,
                                int* disposition);

// Opens an existing key; kRegErrorFileNotFound when there is none.
RegistryError OpenRegistryKey(RegistryRoot root, std::string_view path, RegistryKey* key);

// Marks the key closed; later calls with it fail with kRegErrorInvalidHandle.
void CloseRegistryKey(RegistryKey* key);

// Reads value name ("" = the default value). *length is the buffer's size on
// entry and the stored length on return; a longer value fails with
// kRegErrorMoreData and copies nothing. data may be null to ask the length
// only; type may be null.
RegistryError QueryRegistryValue(const RegistryKey& key, std::string_view name, std::uint32_t* type,
                                 void* data, std::uint32_t* length);

// Stores value name with exactly these length bytes under the type tag.
RegistryError SetRegistryValue(const RegistryKey& key, std::string_view name, std::uint32_t type,
                               const void* data, std::uint32_t length);

// The name of the index-th subkey, in a stable (ASCII case-blind name) order;
// kRegErrorNoMoreItems past the last one.
RegistryError EnumRegistrySubkey(const RegistryKey& key, std::uint32_t index, std::string* name);

// Deletes one key with its values; refused with kRegErrorAccessDenied while it
// has subkeys, kRegErrorFileNotFound when it does not exist. A root cannot go.
RegistryError DeleteRegistryKey(RegistryRoot root, std::string_view path);

// Convenience for REG_SZ: text as UTF-16 with its terminator.
RegistryError SetRegistryString(const RegistryKey& key, std::string_view name,
                                std::string_view utf8);
// Reads a REG_SZ as text up to its first terminator; kRegErrorInvalidParameter
// when the value is no well-formed text.
RegistryError QueryRegistryString(const RegistryKey& key, std::string_view name, std::string* utf8);

// Groups the changes this thread makes while it lives into one atomic write
// under one exclusive lock (reads inside see them). Only Commit() writes them;
// a batch that ends without it leaves the file as it was, so a caller that
// gives up half way stores nothing. A batch opened inside another joins it.
class RegistryBatch {
public:
    RegistryBatch();
    ~RegistryBatch();
    RegistryBatch(const RegistryBatch&) = delete;
    RegistryBatch& operator=(const RegistryBatch&) = delete;
    RegistryError Commit();
    // kRegOk when the lock was had and the file read, else why not (nothing can then be changed).
    RegistryError Opened() const;
    // Whether the file as read was damaged (see LoadRegistry).
    bool Damaged(std::size_t* firstBadLine = nullptr) const;

private:
    struct State;
    State* state_;
};

// Where the file lives now (after the environment is consulted).
std::string RegistryFilePath();

// The whole store as read now; *damaged (may be null) tells whether some of
// the file could not be read and was skipped, *firstBadLine (may be null) the
// first line skipped (0: the whole file, too large or without its header).
RegistryError LoadRegistry(RegistryHive* hive, bool* damaged, std::size_t* firstBadLine = nullptr);

}  // namespace fillora
