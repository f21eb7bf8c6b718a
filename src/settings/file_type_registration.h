// SPDX-License-Identifier: GPL-3.0-or-later
//
// Registration of the log file type: below HKEY_CLASSES_ROOT the extension
// ".flra" names the type "flrafile", whose open command starts Fillora with
// the chosen file and whose icon is the program's first; and, for the
// desktop's file managers, the matching shared-mime-info type, desktop entry
// and default application (platform/desktop_association.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "logdata/log_store.h"
#include "platform/registry.h"
#include "platform/registry_file.h"

namespace fillora {

struct AssociationReport;

inline constexpr std::string_view kLogFileType = "flrafile";
// Key paths, enumerated key names and value data are held to this many UTF-16 units.
inline constexpr std::size_t kRegistryTextLimit = 255;

// Why a program path cannot be registered as the opener of logs.
enum class ProgramPathFault {
    Empty,             // no path
    NotUtf8,           // not UTF-8 text
    ControlCharacter,  // a line break or another control character: no desktop entry carries it
    DoubleQuote,       // the registry's open command cannot quote a double quote
    Percent,           // desktops cannot start a program whose path holds a "%"
    TooLong,           // the open command would pass the registry's kRegistryTextLimit units
    Unquotable,        // the desktop entry's Exec line cannot quote it
};

// Why programPath cannot be registered as the opener of logs, or nothing when
// it can (see QuoteExecArgument).
std::optional<ProgramPathFault> ProgramPathProblem(std::string_view programPath);

// Brings the registration into line with dataLink: non-zero registers
// programPath as the opener of logs, zero removes the registration. Silent;
// true when the registry and the desktop now say what dataLink asks.
// Registering is all or nothing: a path ProgramPathProblem refuses writes
// nothing, and a failed step takes back the registry keys and desktop files
// that the others wrote. With storeDataLink, the DataLink setting is stored
// as dataLink in the same registry change (so a failed registration leaves
// the setting as it was too).
bool ApplyFileAssociation(std::uint32_t dataLink, const std::string& programPath,
                          AssociationReport* report = nullptr, bool storeDataLink = false);

// Writes typeName\Shell\Open\Command = "path" "%1", typeName\DefaultIcon =
// path,0 and extension = typeName as one change. Refuses (false, nothing
// written) an empty text, an extension without its leading point, a path
// holding a double quote (it would break out of the command's quoting), and
// any key path or value beyond the 255-unit limit. True when the extension's
// value was written.
bool RegisterFileType(std::string_view typeName, std::string_view extension,
                      std::string_view programPath);

// Deletes the extension's key tree and then the type's. An extension that is
// not registered leaves the type's tree alone. True when both were deleted.
bool UnregisterFileType(std::string_view typeName, std::string_view extension);

// Deletes the key at topPath with every key below it, children first, walking
// paths instead of recursing. 0 when it is gone, else the registry error that
// stopped it (kRegErrorFileNotFound when there was no such key).
RegistryError DeleteKeyTree(RegistryRoot root, std::string_view topPath);

// The next key to try deleting below topPath, starting from startPath, whose
// deletion just failed: its first subkey, else the next sibling of it or of
// the nearest ancestor that has one. 0 with *next set, else the error that
// ended the search (kRegErrorNoMoreItems when nothing is left).
RegistryError NextKeyToDelete(RegistryRoot root, std::string_view topPath,
                              std::string_view startPath, std::string* next);

// The key after path's last component among its parent's subkeys, as a full
// path in *next. 0, or the error that ended the search (kRegErrorNoMoreItems
// when path is the last).
RegistryError NextSiblingKey(RegistryRoot root, std::string_view path, std::string* next);

}  // namespace fillora
