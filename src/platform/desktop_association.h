// SPDX-License-Identifier: GPL-3.0-or-later
//
// The desktop's own file association for logs: a shared-mime-info type for
// *.flra, a .desktop entry that opens Fillora, and Fillora as that type's
// default application, all in the user's XDG folders. This is what makes a
// double-click on a log in a file manager open it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop_templates.h"
#include "platform/mimeapps_list.h"

namespace fillora {

// One thing an association call wrote or removed: what it is, its name and its
// file. The command line makes its words of it.
struct AssociationItem {
    enum class Kind {
        MimeType,            // name: the MIME type; path: its shared-mime-info file
        Icon,                // name: the icon's name; path: the icon theme folder
        DesktopEntry,        // name: the desktop file id; path: the entry
        DefaultApplication,  // name: the MIME type; path: mimeapps.list
        RegistryValue,       // name: the registry key; path: the value it holds
        RegistryKey,         // name: the registry key (removed with what it held); no path
    };
    Kind kind = Kind::MimeType;
    std::string name;
    std::string path;
    bool operator==(const AssociationItem&) const = default;
};

// What one association call wrote or removed, for the command line to report.
struct AssociationReport {
    std::vector<AssociationItem> registered;  // files and entries written
    std::vector<AssociationItem> removed;     // files and entries taken away
};

// Where the user's association files live, taken from the environment.
struct XdgLocations {
    std::string dataHome;    // $XDG_DATA_HOME, else ~/.local/share; "" when neither is known
    std::string configHome;  // $XDG_CONFIG_HOME, else ~/.config; "" when neither is known
};
XdgLocations CurrentXdgLocations();

// What an association wrote, so that it can be taken back as a whole.
struct DesktopChanges {
    struct File {
        std::string path;                // the file written (a link's target, not the link)
        std::optional<std::string> old;  // its text before; nothing when it did not exist
    };
    std::vector<File> files;                  // in the order they were written
    std::vector<std::string> createdFolders;  // folders that did not exist, outermost first
    std::vector<std::vector<std::string>> refreshTools;  // cache tools to run again after
};

// Puts back every file as it was, removes the folders that were made, and
// runs the cache tools again. Best effort: true when everything went back.
bool TakeBackDesktopChanges(DesktopChanges& changes);

// The program's path as one Exec= argument: double-quoted with the quote,
// backquote, dollar and backslash escaped, then escaped as a desktop-entry
// string value. Nothing for an empty path, one that is not UTF-8, one holding
// control characters, or one holding "%": GLib looks the program up before it
// expands "%%", so no desktop built on it could start such a path.
std::optional<std::string> QuoteExecArgument(std::string_view programPath);

// The desktop entry that starts programPath with the chosen file, or nothing
// when the path cannot be quoted.
std::optional<std::string> DesktopEntryText(std::string_view programPath);

// Writes the MIME type, the desktop entry and the default under `where`, then
// refreshes the desktop's caches. True when all three are in place. All or
// nothing: a failed step takes back what the earlier ones wrote. Only regular
// files are read or replaced (a FIFO or device of one of these names fails
// the call instead of holding it up). `changes`, when given, receives what
// was written, for the caller to take back should its own part fail.
bool AssociateWithDesktop(const XdgLocations& where, const std::string& programPath,
                          AssociationReport* report = nullptr, DesktopChanges* changes = nullptr);

// What associations made where nothing was before: folders (the outermost
// one each write had to make) and files (a mimeapps.list that did not exist),
// kept by the caller until the association is taken off again.
struct DesktopCreations {
    std::vector<std::string> folders;
    std::vector<std::string> files;
};
// What of `changes` belongs in DesktopCreations: the folders made, and a
// mimeapps.list made (our own files are removed by name anyway).
DesktopCreations CreationsOf(const DesktopChanges& changes);

// Removes our MIME type, desktop entry and default again, touching nobody
// else's lines. True when none of ours is left. With `created`, what the
// associations made goes too, and nothing else: a mimeapps.list that holds
// nothing once our lines are out, the caches the desktop's tools built from
// our files alone, and each folder of `created` (and below it) once it is empty.
bool DissociateFromDesktop(const XdgLocations& where, AssociationReport* report = nullptr,
                           const DesktopCreations* created = nullptr);

}  // namespace fillora
