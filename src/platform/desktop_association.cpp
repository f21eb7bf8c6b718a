// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/desktop_association.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fileio/file_io.h"
#include "platform/desktop_icons.h"
#include "platform/desktop_tools.h"
#include "platform/utf16.h"

namespace fillora {
namespace fs = std::filesystem;

namespace {

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir == '/')
        return pw->pw_dir;
    return {};
}

// An XDG base folder: the variable when it holds an absolute path (relative
// ones are invalid and ignored), else the fallback below the home folder.
std::string XdgFolder(const char* variable, const char* belowHome) {
    if (const char* value = std::getenv(variable); value && *value == '/') return value;
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/" + belowHome;
}

// The largest file of the desktop's that is read: more is no file of ours,
// nor a mimeapps.list, and is left alone.
constexpr std::size_t kMaxTextFileBytes = 64 << 20;

// The file's text; nothing when it exists but cannot be read or is no regular
// file (it must then not be overwritten), "" when it does not exist. A FIFO
// or device of this name is never waited on: it is opened without blocking
// and refused.
std::optional<std::string> ReadTextFile(const fs::path& path) {
    std::string text;
    fileio::FileError error;
    if (fileio::ReadRegularFile(path.string(), kMaxTextFileBytes, text, &error)) return text;
    if (error.kind == fileio::FileErrorKind::NotFound) return std::string();
    return std::nullopt;
}

// The outermost of `folder` and its parents that does not exist yet; empty
// when the folder is there.
fs::path FirstMissingFolder(const fs::path& folder) {
    fs::path missing;
    std::error_code ec;
    for (fs::path p = folder; !p.empty() && p != p.parent_path() && !fs::exists(p, ec);
         p = p.parent_path())
        missing = p;
    return missing;
}

// Replaces the file as a whole: a temporary beside it, synced, then renamed
// over it, so a reader sees the old text or the new one and never a part. A
// symbolic link (a managed dotfile) is followed, not replaced; anything but a
// regular file is left alone and fails the call. With `changes`, what was
// there before is kept there, and a file whose old text cannot be read (so
// could not be put back) is not replaced.
bool WriteFileAtomically(fs::path path, std::string_view content,
                         DesktopChanges* changes = nullptr) {
    std::error_code ec;
    if (fs::is_symlink(path, ec)) {
        path = fs::canonical(path, ec);
        if (ec) return false;
    }
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) return false;
    std::optional<std::string> old;
    if (changes && exists) {
        old = ReadTextFile(path);
        if (!old) return false;
    }
    const fs::path folder = path.parent_path();
    const fs::path missing = FirstMissingFolder(folder);
    fs::create_directories(folder, ec);
    if (ec) return false;
    if (changes && !missing.empty()) changes->createdFolders.push_back(missing.string());
    fileio::ReplaceOptions options;
    options.newFileMode = 0644;
    fileio::FileError error;
    // A folder entry not yet on the disk still names the new file.
    if (!fileio::ReplaceFile(path.string(), content, options, &error) &&
        error.kind != fileio::FileErrorKind::FolderSyncFailed)
        return false;
    if (changes) changes->files.push_back({path.string(), std::move(old)});
    return true;
}

// Writes the file unless it already holds exactly this text.
bool EnsureFile(const fs::path& path, std::string_view content, DesktopChanges* changes) {
    const auto current = ReadTextFile(path);
    if (current && *current == content) return true;
    return WriteFileAtomically(path, content, changes);
}

// Runs the tool that rebuilds `cache` unless the cache is already newer than
// `source`: closing the sheet again with nothing changed costs no tool run,
// while a cache that an earlier run failed to rebuild is rebuilt now.
void RefreshCacheIfOlder(const fs::path& cache, const fs::path& source,
                         const std::vector<std::string>& tool, DesktopChanges* changes) {
    struct stat cacheInfo {
    }, sourceInfo{};
    if (::stat(cache.c_str(), &cacheInfo) == 0 && ::stat(source.c_str(), &sourceInfo) == 0) {
        const auto newer = [](const timespec& a, const timespec& b) {
            return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
        };
        if (newer(cacheInfo.st_mtim, sourceInfo.st_mtim)) return;
    }
    RunDesktopTool(tool);
    if (changes) changes->refreshTools.push_back(tool);
}
void Note(std::vector<AssociationItem>* list, AssociationItem::Kind kind, std::string_view name,
          const fs::path& path) {
    if (list) list->push_back({kind, std::string(name), path.string()});
}

struct OurFiles {
    fs::path mimeFolder, mimeXml, applications, desktopEntry, mimeApps, icons;
    fs::path formerDesktopEntry;  // the entry under the name earlier versions gave it
};

// Our icon of one size in the user's hicolor theme.
fs::path IconFile(const OurFiles& files, int size) {
    const std::string side = std::to_string(size);
    return files.icons / (side + "x" + side) / "apps" / (std::string(kFilloraIconName) + ".png");
}

std::optional<OurFiles> FilesUnder(const XdgLocations& where) {
    if (where.dataHome.empty() || where.configHome.empty()) return std::nullopt;
    OurFiles f;
    f.mimeFolder = fs::path(where.dataHome) / "mime";
    f.mimeXml = f.mimeFolder / "packages" / kFilloraMimeXmlName;
    f.applications = fs::path(where.dataHome) / "applications";
    f.desktopEntry = f.applications / kFilloraDesktopId;
    f.formerDesktopEntry = f.applications / kFormerFilloraDesktopId;
    f.mimeApps = fs::path(where.configHome) / "mimeapps.list";
    f.icons = fs::path(where.dataHome) / "icons" / "hicolor";
    return f;
}

// True when the entry under the former name is one an earlier Fillora wrote:
// only such an entry is ever removed under that name.
bool IsOurFormerEntry(const fs::path& entry) {
    const auto text = ReadTextFile(entry);
    return text &&
           text->find("\nMimeType=" + std::string(kFilloraMimeType) + ";") != std::string::npos;
}

// mimeapps.list text with Fillora's defaults under both its names taken out.
std::string WithoutOurDefaults(const std::string& text) {
    return RemoveMimeAppsDefault(RemoveMimeAppsDefault(text, kFilloraMimeType, kFilloraDesktopId),
                                 kFilloraMimeType, kFormerFilloraDesktopId);
}

}  // namespace

XdgLocations CurrentXdgLocations() {
    return {XdgFolder("XDG_DATA_HOME", ".local/share"), XdgFolder("XDG_CONFIG_HOME", ".config")};
}

std::optional<std::string> QuoteExecArgument(std::string_view programPath) {
    if (programPath.empty() || !IsValidUtf8(programPath)) return std::nullopt;
    std::string argument = "\"";
    for (const char c : programPath) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
        // The entry could quote a percent as "%%", but GLib looks the program
        // up before it expands that, and finds no such file.
        if (c == '%') return std::nullopt;
        if (c == '"' || c == '`' || c == '$' || c == '\\') argument += '\\';
        argument += c;
    }
    argument += '"';
    // The Exec value is itself a string value, in which a backslash is escaped.
    std::string value;
    for (const char c : argument) {
        value += c;
        if (c == '\\') value += '\\';
    }
    return value;
}

std::optional<std::string> DesktopEntryText(std::string_view programPath) {
    const auto exec = QuoteExecArgument(programPath);
    if (!exec) return std::nullopt;
    std::string text(kDesktopEntryTemplate);
    const std::size_t at = text.find(kDesktopExecPlaceholder);
    if (at == std::string::npos) return std::nullopt;
    text.replace(at, kDesktopExecPlaceholder.size(), *exec);
    return text;
}

bool TakeBackDesktopChanges(DesktopChanges& changes) {
    bool ok = true;
    for (auto file = changes.files.rbegin(); file != changes.files.rend(); ++file) {
        if (file->old)
            ok = WriteFileAtomically(file->path, *file->old) && ok;
        else if (::unlink(file->path.c_str()) != 0 && errno != ENOENT)
            ok = false;
    }
    for (auto folder = changes.createdFolders.rbegin(); folder != changes.createdFolders.rend();
         ++folder) {
        std::error_code ec;
        fs::remove_all(*folder, ec);
        if (ec) ok = false;
    }
    // The caches follow the files back; a folder that went takes its caches along.
    for (const auto& tool : changes.refreshTools) {
        std::error_code ec;
        if (fs::is_directory(tool.back(), ec)) RunDesktopTool(tool);
    }
    changes = {};
    return ok;
}

namespace {

bool WriteAssociation(const OurFiles& files, const std::string& entry,
                      std::vector<AssociationItem>* notes, DesktopChanges* changes) {
    if (!EnsureFile(files.mimeXml, kMimeInfoXml, changes)) return false;
    RefreshCacheIfOlder(files.mimeFolder / "mime.cache", files.mimeXml,
                        {"update-mime-database", files.mimeFolder.string()}, changes);
    Note(notes, AssociationItem::Kind::MimeType, kFilloraMimeType, files.mimeXml);

    // The icon only dresses the entry and the type: one that cannot be written is left out.
    bool iconsWritten = true;
    for (const DesktopIcon& icon : kDesktopIcons)
        iconsWritten =
            EnsureFile(IconFile(files, icon.size),
                       std::string_view(reinterpret_cast<const char*>(icon.png), icon.length),
                       changes) &&
            iconsWritten;
    if (iconsWritten) Note(notes, AssociationItem::Kind::Icon, kFilloraIconName, files.icons);

    if (!EnsureFile(files.desktopEntry, entry, changes)) return false;
    RefreshCacheIfOlder(files.applications / "mimeinfo.cache", files.desktopEntry,
                        {"update-desktop-database", files.applications.string()}, changes);
    Note(notes, AssociationItem::Kind::DesktopEntry, kFilloraDesktopId, files.desktopEntry);

    // The default comes last, so it never names an entry that is not there.
    const auto current = ReadTextFile(files.mimeApps);
    if (!current) return false;
    // The entry's former name gives way to the present one, so the desktop
    // never lists Fillora twice.
    const std::string updated =
        SetMimeAppsDefault(RemoveMimeAppsDefault(*current, kFilloraMimeType,
                                                 kFormerFilloraDesktopId, EmptiedGroups::Keep),
                           kFilloraMimeType, kFilloraDesktopId);
    if (updated != *current && !WriteFileAtomically(files.mimeApps, updated, changes)) return false;
    Note(notes, AssociationItem::Kind::DefaultApplication, kFilloraMimeType, files.mimeApps);
    return true;
}

}  // namespace

bool AssociateWithDesktop(const XdgLocations& where, const std::string& programPath,
                          AssociationReport* report, DesktopChanges* changes) {
    const auto files = FilesUnder(where);
    const auto entry = DesktopEntryText(programPath);
    if (!files || !entry) return false;  // refused before anything is written
    std::vector<AssociationItem>* notes = report ? &report->registered : nullptr;
    const std::size_t notesBefore = notes ? notes->size() : 0;
    DesktopChanges made;
    if (!WriteAssociation(*files, *entry, notes, &made)) {
        // All or nothing: what the earlier steps wrote goes again.
        TakeBackDesktopChanges(made);
        if (notes) notes->resize(notesBefore);
        return false;
    }
    // An entry an earlier build wrote under the former name goes, kept in the
    // changes so that taking them back brings it back too.
    if (IsOurFormerEntry(files->formerDesktopEntry)) {
        const auto old = ReadTextFile(files->formerDesktopEntry);
        if (old && ::unlink(files->formerDesktopEntry.c_str()) == 0) {
            made.files.push_back({files->formerDesktopEntry.string(), old});
            const std::vector<std::string> tool{"update-desktop-database",
                                                files->applications.string()};
            RunDesktopTool(tool);
            made.refreshTools.push_back(tool);
            if (report)
                Note(&report->removed, AssociationItem::Kind::DesktopEntry, kFormerFilloraDesktopId,
                     files->formerDesktopEntry);
        }
    }
    if (changes) {
        for (auto& file : made.files) changes->files.push_back(std::move(file));
        for (auto& folder : made.createdFolders)
            changes->createdFolders.push_back(std::move(folder));
        for (auto& tool : made.refreshTools) changes->refreshTools.push_back(std::move(tool));
    }
    return true;
}

DesktopCreations CreationsOf(const DesktopChanges& changes) {
    DesktopCreations created;
    created.folders = changes.createdFolders;
    // Our own files go on their own at every off; a mimeapps.list that was
    // not there is the one file the association made that others write to.
    for (const auto& file : changes.files)
        if (!file.old && fs::path(file.path).filename() == "mimeapps.list")
            created.files.push_back(file.path);
    return created;
}

namespace {

// What update-mime-database writes into a MIME folder from its packages.
constexpr std::string_view kMimeDatabaseFiles[] = {
    "XMLnamespaces", "aliases",    "generic-icons", "globs",     "globs2", "icons",
    "magic",         "mime.cache", "subclasses",    "treemagic", "types",  "version",
};

bool IsWithin(const fs::path& path, const std::vector<std::string>& folders) {
    for (const auto& folder : folders) {
        const auto rel =
            path.lexically_normal().lexically_relative(fs::path(folder).lexically_normal());
        if (!rel.empty() && *rel.begin() != "..") return true;
    }
    return false;
}

bool HoldsFileWithExtension(const fs::path& folder, std::string_view extension) {
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (it->path().extension() == extension) return true;
    return false;
}

// Removes every empty folder at and below `folder`, deepest first; a folder
// that holds anything else stays, and so do its parents.
void RemoveEmptyFolders(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(folder, ec))) return;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec)) RemoveEmptyFolders(it->path());
    ::rmdir(folder.c_str());  // fails, as it should, when something is left
}

// Takes away what the associations made and no file of anybody else's: the
// caches the tools built when our files were all they were built from, then
// the folders the associations made, where empty.
void RemoveCreations(const OurFiles& files, const DesktopCreations& created) {
    std::error_code ec;
    // A MIME database whose folder we made and that holds no package now
    // was built from ours alone.
    if (IsWithin(files.mimeFolder, created.folders) &&
        fs::is_empty(files.mimeFolder / "packages", ec) && !ec) {
        for (const auto name : kMimeDatabaseFiles) fs::remove(files.mimeFolder / name, ec);
    }
    // As the applications' cache once no entry is left in a folder we made.
    if (IsWithin(files.applications, created.folders) &&
        !HoldsFileWithExtension(files.applications, ".desktop"))
        fs::remove(files.applications / "mimeinfo.cache", ec);
    std::vector<std::string> folders = created.folders;
    std::sort(folders.begin(), folders.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const auto& folder : folders) RemoveEmptyFolders(folder);
}

// Whether a mimeapps.list text names nothing: blank lines and group headers only.
bool HoldsNoEntry(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.remove_suffix(1);
        if (!line.empty() && !(line.front() == '[' && line.back() == ']')) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

bool DissociateFromDesktop(const XdgLocations& where, AssociationReport* report,
                           const DesktopCreations* created) {
    const auto files = FilesUnder(where);
    if (!files) return false;
    std::vector<AssociationItem>* notes = report ? &report->removed : nullptr;
    bool allGone = true;

    // The default goes first, so it never names an entry that is gone.
    if (const auto current = ReadTextFile(files->mimeApps); !current) {
        allGone = false;
    } else if (!current->empty()) {
        const std::string updated = WithoutOurDefaults(*current);
        const bool ours = created && std::find(created->files.begin(), created->files.end(),
                                               files->mimeApps.string()) != created->files.end();
        std::error_code ec;
        if (updated != *current && ours && HoldsNoEntry(updated)) {
            // The association made the file, and nothing but ours is in it.
            if (fs::remove(files->mimeApps, ec))
                Note(notes, AssociationItem::Kind::DefaultApplication, kFilloraMimeType,
                     files->mimeApps);
            else
                allGone = false;
        } else if (updated != *current) {
            if (WriteFileAtomically(files->mimeApps, updated))
                Note(notes, AssociationItem::Kind::DefaultApplication, kFilloraMimeType,
                     files->mimeApps);
            else
                allGone = false;
        }
    }

    const auto removeAndRefresh = [&](const fs::path& file, const std::vector<std::string>& tool,
                                      AssociationItem::Kind kind, std::string_view name) {
        std::error_code ec;
        if (!fs::exists(file, ec)) {
            if (ec) allGone = false;
            return;
        }
        if (!fs::remove(file, ec)) {
            allGone = false;
            return;
        }
        RunDesktopTool(tool);
        Note(notes, kind, name, file);
    };
    removeAndRefresh(files->desktopEntry, {"update-desktop-database", files->applications.string()},
                     AssociationItem::Kind::DesktopEntry, kFilloraDesktopId);
    if (IsOurFormerEntry(files->formerDesktopEntry))
        removeAndRefresh(files->formerDesktopEntry,
                         {"update-desktop-database", files->applications.string()},
                         AssociationItem::Kind::DesktopEntry, kFormerFilloraDesktopId);
    removeAndRefresh(files->mimeXml, {"update-mime-database", files->mimeFolder.string()},
                     AssociationItem::Kind::MimeType, kFilloraMimeType);
    bool iconRemoved = false;
    for (const DesktopIcon& icon : kDesktopIcons) {
        std::error_code ec;
        if (fs::remove(IconFile(*files, icon.size), ec)) iconRemoved = true;
        if (ec) allGone = false;
    }
    if (iconRemoved) Note(notes, AssociationItem::Kind::Icon, kFilloraIconName, files->icons);
    if (created) RemoveCreations(*files, *created);
    return allGone;
}

}  // namespace fillora
