// SPDX-License-Identifier: GPL-3.0-or-later
//
// The registry's contents in memory and their text form: the registry editor's
// export format ("Windows Registry Editor Version 5.00"), written as UTF-8, so a
// person can read and edit the file while every value keeps its exact bytes.
//
// Value forms written:
//   "Name"="text"              REG_SZ holding text, its terminator and nothing else
//   "Name"="text" ; size=520   the same text zero-padded to 520 bytes in all
//   "Name"=dword:0000003c      REG_DWORD of exactly 4 bytes
//   "Name"=hex:01,02           REG_BINARY
//   "Name"=hex(4):3c,00        any other type or length (type number in hex)
//   @=...                      the key's default (unnamed) value
// Strings escape \ and " with a backslash; long hex lists continue on the
// next line after a trailing backslash.
//
// What a person wrote in the file for people, comment lines (";"), blank lines
// and a comment at the end of a value's line, stays with the key or value it
// stands before or beside, so a rewrite keeps it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fillora {

// Value type tags, numbered as the registry numbers them.
inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegMultiSz = 7;
inline constexpr std::uint32_t kRegQword = 11;

// Limits that keep a file (or an edit of it) from growing without bound.
inline constexpr std::size_t kRegMaxKeyNameUnits = 255;  // UTF-16 code units per key name
inline constexpr std::size_t kRegMaxKeyDepth = 512;      // components below a root
inline constexpr std::size_t kRegMaxValueNameUnits = 16383;
inline constexpr std::size_t kRegMaxValueBytes = 1 << 20;

struct RegistryValue {
    std::string name;  // UTF-8; "" = the key's default value
    std::uint32_t type = kRegNone;
    std::vector<std::uint8_t> data;
    std::vector<std::string> notes{};  // comment and blank lines before the value's line
    std::string comment{};             // the comment at the end of its line, without the ';'

    bool operator==(const RegistryValue&) const = default;
};

struct RegistryKeyNode {
    std::string name;                      // UTF-8, one path component
    std::vector<RegistryValue> values;     // in the order they were first set
    std::vector<RegistryKeyNode> subkeys;  // kept in RegistryNameLess order
    std::vector<std::string> notes{};      // comment and blank lines before its [key] line

    bool operator==(const RegistryKeyNode&) const = default;
};

enum class RegistryRoot { CurrentUser, ClassesRoot };

struct RegistryHive {
    RegistryKeyNode currentUser{"HKEY_CURRENT_USER", {}, {}};
    RegistryKeyNode classesRoot{"HKEY_CLASSES_ROOT", {}, {}};
    std::vector<std::string> notesBefore{};  // comment and blank lines before the header line
    std::vector<std::string> notesAfter{};   // comment lines after the last key

    RegistryKeyNode& Root(RegistryRoot root) {
        return root == RegistryRoot::CurrentUser ? currentUser : classesRoot;
    }
    bool operator==(const RegistryHive&) const = default;
};

// Registry names compare without regard to ASCII case, as the registry does.
bool RegistryNameEqual(std::string_view a, std::string_view b);
bool RegistryNameLess(std::string_view a, std::string_view b);

// Whether a text may name a key: 1..255 UTF-16 units of well-formed UTF-8,
// no backslash, no control character.
bool IsValidKeyName(std::string_view name);
// Whether a text may name a value: up to 16383 units, no control character.
bool IsValidValueName(std::string_view name);

// Parses the text form into *hive. A line that is not part of the format is
// skipped and everything else is read: a typo costs that one value, never the
// others. Values below a key line that cannot be read are skipped with it, as
// nobody can tell which key they belong to. False when anything was skipped or
// the header is missing (the file is damaged); *firstBadLine (may be null) is
// then the 1-based number of the first line skipped, 0 for a missing header.
// A file holding nothing but blank lines reads as an empty store.
bool ParseRegistryFile(std::string_view text, RegistryHive* hive,
                       std::size_t* firstBadLine = nullptr);

// The text form of a hive; ParseRegistryFile reads it back equal.
std::string FormatRegistryFile(const RegistryHive& hive);

// The key at path below root (components joined by '\', "" = root itself),
// names compared as the registry compares them; null when there is none.
RegistryKeyNode* FindRegistryKey(RegistryKeyNode& root, std::string_view path);
const RegistryKeyNode* FindRegistryKey(const RegistryKeyNode& root, std::string_view path);

// The value of that name in key ("" = the default value); null when there is none.
RegistryValue* FindRegistryValue(RegistryKeyNode& key, std::string_view name);
const RegistryValue* FindRegistryValue(const RegistryKeyNode& key, std::string_view name);

}  // namespace fillora
