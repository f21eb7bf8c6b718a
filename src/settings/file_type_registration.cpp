// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/file_type_registration.h"

#include <algorithm>
#include <string>
#include <vector>

#include "appsettings/settings_store.h"
#include "platform/desktop_association.h"
#include "platform/registry.h"
#include "platform/utf16.h"

namespace fillora {

namespace {

// The open command of the file type: the program's path quoted, then the
// file's. Appended piece by piece: GCC 12 takes the chain of operator+ for
// an overlapping copy (-Wrestrict) when it inlines it.
std::string OpenCommandFor(std::string_view programPath) {
    std::string command;
    command.reserve(programPath.size() + 7);
    command.append(1, '"').append(programPath).append("\" \"%1\"");
    return command;
}

constexpr RegistryRoot kShellRoot = RegistryRoot::ClassesRoot;

// Whether the text fits the 255-unit buffers that key paths and values are formed in.
bool FitsLimit(std::string_view text) {
    const auto utf16 = Utf8ToUtf16(text);
    return utf16 && utf16->size() <= kRegistryTextLimit;
}

// Creates or opens the key (false when it cannot be had) and sets its
// default value to text, the outcome of which lands in *written.
bool WriteDefaultValue(const std::string& path, const std::string& text, RegistryError* written) {
    RegistryKey key;
    if (CreateRegistryKey(kShellRoot, path, &key, nullptr) != kRegOk) return false;
    *written = SetRegistryString(key, "", text);
    CloseRegistryKey(&key);
    return true;
}

bool KeyExists(RegistryRoot root, std::string_view path) {
    RegistryKey key;
    if (OpenRegistryKey(root, path, &key) != kRegOk) return false;
    CloseRegistryKey(&key);
    return true;
}

// Opens the key to confirm it is there: 0, or the error of the opening.
RegistryError ConfirmKey(RegistryRoot root, const std::string& path) {
    RegistryKey key;
    const RegistryError rc = OpenRegistryKey(root, path, &key);
    if (rc == kRegOk) CloseRegistryKey(&key);
    return rc;
}

std::string_view ParentPath(std::string_view path) {
    const std::size_t cut = path.rfind('\\');
    return cut == std::string_view::npos ? std::string_view() : path.substr(0, cut);
}

std::string ShellKeyName(std::string_view path) {
    return "HKEY_CLASSES_ROOT\\" + std::string(path);
}

}  // namespace

bool RegisterFileType(std::string_view typeName, std::string_view extension,
                      std::string_view programPath) {
    if (typeName.empty() || extension.empty() || programPath.empty() || extension.front() != '.')
        return false;
    // The open command quotes the path, and a quote inside it would end the
    // quoting early and turn the rest into arguments of their own.
    if (programPath.find('"') != std::string_view::npos) return false;
    const std::string path(programPath);
    const std::string commandKey = std::string(typeName) + "\\Shell\\Open\\Command";
    const std::string iconKey = std::string(typeName) + "\\DefaultIcon";
    const std::string command = OpenCommandFor(path);
    const std::string icon = path + ",0";
    // A path too long for the limits is refused whole rather than cut.
    for (std::string_view text :
         {std::string_view(commandKey), std::string_view(iconKey), extension,
          std::string_view(command), std::string_view(icon), typeName})
        if (!FitsLimit(text)) return false;

    // One change of the registry: a failure leaves the old registration, never half of a new one.
    RegistryBatch batch;
    RegistryError written = kRegOk;
    if (!WriteDefaultValue(commandKey, command, &written)) return false;
    if (!WriteDefaultValue(iconKey, icon, &written)) return false;
    if (!WriteDefaultValue(std::string(extension), std::string(typeName), &written)) return false;
    return batch.Commit() == kRegOk && written == kRegOk;
}

bool UnregisterFileType(std::string_view typeName, std::string_view extension) {
    if (typeName.empty() || extension.empty() || extension.front() != '.') return false;
    // Both trees go in one change, so the type is never left without its
    // extension, a state in which nothing would remove it again.
    RegistryBatch batch;
    if (DeleteKeyTree(kShellRoot, extension) != kRegOk) {
        batch.Commit();
        return false;
    }
    const bool typeDeleted = DeleteKeyTree(kShellRoot, typeName) == kRegOk;
    return batch.Commit() == kRegOk && typeDeleted;
}

RegistryError DeleteKeyTree(RegistryRoot root, std::string_view topPath) {
    if (topPath.empty() || !FitsLimit(topPath)) return kRegErrorInvalidParameter;
    std::string current(topPath);
    for (;;) {
        // Delete upwards for as long as keys give way.
        while (DeleteRegistryKey(root, current) == kRegOk) {
            if (current.size() <= topPath.size()) return kRegOk;
            current = std::string(ParentPath(current));
        }
        std::string next;
        const RegistryError rc = NextKeyToDelete(root, topPath, current, &next);
        if (rc != kRegOk) return rc;
        current = std::move(next);
    }
}

RegistryError NextKeyToDelete(RegistryRoot root, std::string_view topPath,
                              std::string_view startPath, std::string* next) {
    RegistryKey key;
    RegistryError rc = OpenRegistryKey(root, startPath, &key);
    if (rc != kRegOk) return rc;
    std::string name;
    rc = EnumRegistrySubkey(key, 0, &name);
    CloseRegistryKey(&key);
    if (rc == kRegOk) {
        const std::string child = std::string(startPath) + "\\" + name;
        if (const RegistryError opened = ConfirmKey(root, child); opened != kRegOk) return opened;
        *next = child;
        return kRegOk;
    }
    if (rc != kRegErrorNoMoreItems) return rc;
    // No subkeys, and still it would not go: carry on with what follows it.
    std::string_view path = startPath;
    while (path.size() > topPath.size()) {
        rc = NextSiblingKey(root, path, next);
        if (rc == kRegOk) return kRegOk;
        path = ParentPath(path);
    }
    return rc;
}

RegistryError NextSiblingKey(RegistryRoot root, std::string_view path, std::string* next) {
    const std::string_view parent = ParentPath(path);
    const std::string_view last = path.substr(parent.empty() ? 0 : parent.size() + 1);
    RegistryKey key;
    RegistryError rc = OpenRegistryKey(root, parent, &key);
    if (rc != kRegOk) return rc;
    bool passed = false;
    std::string name;
    for (std::uint32_t index = 0;; ++index) {
        rc = EnumRegistrySubkey(key, index, &name);
        if (rc != kRegOk) break;
        if (passed) {
            CloseRegistryKey(&key);
            const std::string sibling = parent.empty() ? name : std::string(parent) + "\\" + name;
            if (const RegistryError opened = ConfirmKey(root, sibling); opened != kRegOk)
                return opened;
            *next = sibling;
            return kRegOk;
        }
        passed = (name == last);
    }
    CloseRegistryKey(&key);
    return rc;
}

std::optional<ProgramPathFault> ProgramPathProblem(std::string_view programPath) {
    if (programPath.empty()) return ProgramPathFault::Empty;
    if (!IsValidUtf8(programPath)) return ProgramPathFault::NotUtf8;
    for (const char c : programPath) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return ProgramPathFault::ControlCharacter;
    }
    if (programPath.find('"') != std::string_view::npos) return ProgramPathFault::DoubleQuote;
    if (programPath.find('%') != std::string_view::npos) return ProgramPathFault::Percent;
    if (!FitsLimit(OpenCommandFor(programPath))) return ProgramPathFault::TooLong;
    if (!QuoteExecArgument(programPath)) return ProgramPathFault::Unquotable;
    return std::nullopt;
}

namespace {

void NoteRegistryKeys(const std::string& programPath, AssociationReport* report) {
    if (!report) return;
    const std::string type(kLogFileType);
    using Kind = AssociationItem::Kind;
    report->registered.push_back({Kind::RegistryValue,
                                  ShellKeyName(type + "\\Shell\\Open\\Command"),
                                  OpenCommandFor(programPath)});
    report->registered.push_back(
        {Kind::RegistryValue, ShellKeyName(type + "\\DefaultIcon"), programPath + ",0"});
    report->registered.push_back({Kind::RegistryValue, ShellKeyName(kLogExtension), type});
}

// Where the registration keeps what the desktop association made, so that
// turning it off takes exactly that away: numbered values "Folder1"...,
// "File1"... below the type's key, which goes with the registration.
std::string CreationsKey() {
    return std::string(kLogFileType) + "\\DesktopCreated";
}

std::vector<std::string> ReadNumbered(const RegistryKey& key, const char* stem) {
    std::vector<std::string> values;
    for (int n = 1;; ++n) {
        std::string value;
        if (QueryRegistryString(key, stem + std::to_string(n), &value) != kRegOk) break;
        values.push_back(std::move(value));
    }
    return values;
}

DesktopCreations ReadCreations() {
    DesktopCreations created;
    RegistryKey key;
    if (OpenRegistryKey(kShellRoot, CreationsKey(), &key) != kRegOk) return created;
    created.folders = ReadNumbered(key, "Folder");
    created.files = ReadNumbered(key, "File");
    CloseRegistryKey(&key);
    return created;
}

// Adds what one association made to what earlier ones made. A path the
// registry cannot hold is left out, and so is never removed.
bool RecordCreations(const DesktopCreations& made) {
    if (made.folders.empty() && made.files.empty()) return true;
    DesktopCreations all = ReadCreations();
    RegistryKey key;
    if (CreateRegistryKey(kShellRoot, CreationsKey(), &key, nullptr) != kRegOk) return false;
    bool ok = true;
    const auto add = [&](std::vector<std::string>& list, const std::vector<std::string>& paths,
                         const char* stem) {
        for (const auto& path : paths) {
            if (!FitsLimit(path) || std::find(list.begin(), list.end(), path) != list.end())
                continue;
            list.push_back(path);
            ok = SetRegistryString(key, stem + std::to_string(list.size()), path) == kRegOk && ok;
        }
    };
    add(all.folders, made.folders, "Folder");
    add(all.files, made.files, "File");
    CloseRegistryKey(&key);
    return ok;
}

bool StoreDataLink(std::uint32_t dataLink) {
    AppSettings settings;
    settings.fileAssociation = dataLink;
    return SaveSettings(settings, SettingsFieldNamed("DataLink"));  // that value alone
}

bool Register(const std::string& programPath, AssociationReport* report, bool storeDataLink) {
    if (ProgramPathProblem(programPath)) return false;  // refused before anything is written
    // The registry's part is one change that is only committed once the
    // desktop's part is in place; the desktop's part is taken back when the
    // commit fails.
    RegistryBatch batch;
    if (storeDataLink && !StoreDataLink(1)) return false;
    if (!RegisterFileType(kLogFileType, kLogExtension, programPath)) return false;
    AssociationReport desktopReport;
    DesktopChanges changes;
    if (!AssociateWithDesktop(CurrentXdgLocations(), programPath, &desktopReport, &changes))
        return false;
    if (!RecordCreations(CreationsOf(changes)) || batch.Commit() != kRegOk) {
        TakeBackDesktopChanges(changes);
        return false;
    }
    NoteRegistryKeys(programPath, report);
    if (report) {
        for (auto& line : desktopReport.registered) report->registered.push_back(std::move(line));
        for (auto& line : desktopReport.removed) report->removed.push_back(std::move(line));
    }
    return true;
}

}  // namespace

bool ApplyFileAssociation(std::uint32_t dataLink, const std::string& programPath,
                          AssociationReport* report, bool storeDataLink) {
    if (dataLink != 0) return Register(programPath, report, storeDataLink);
    const XdgLocations desktop = CurrentXdgLocations();
    const DesktopCreations created = ReadCreations();  // goes with the type's keys
    RegistryBatch batch;
    const bool stored = !storeDataLink || StoreDataLink(0);
    const bool hadExtension = KeyExists(kShellRoot, kLogExtension);
    const bool hadType = KeyExists(kShellRoot, kLogFileType);
    UnregisterFileType(kLogFileType, kLogExtension);
    const bool extensionLeft = KeyExists(kShellRoot, kLogExtension);
    const bool typeLeft = KeyExists(kShellRoot, kLogFileType);
    const bool committed = batch.Commit() == kRegOk;
    if (report && committed) {
        if (hadExtension && !extensionLeft)
            report->removed.push_back(
                {AssociationItem::Kind::RegistryKey, ShellKeyName(kLogExtension), {}});
        if (hadType && !typeLeft)
            report->removed.push_back(
                {AssociationItem::Kind::RegistryKey, ShellKeyName(kLogFileType), {}});
    }
    const bool dissociated = DissociateFromDesktop(desktop, report, &created);
    return stored && committed && !extensionLeft && dissociated;
}

}  // namespace fillora
