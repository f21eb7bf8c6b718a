// SPDX-License-Identifier: GPL-3.0-or-later

#include "chooser/chooser_listing.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>

#include "logdata/log_store.h"

namespace fillora {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

DirHandle OpenFolder(std::string_view folder) {
    const std::string path = folder.empty() ? std::string("/") : std::string(folder);
    return DirHandle(opendir(path.c_str()));
}

bool IsSelfOrParent(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// A pattern may list several, separated by ';' ("*.csv;*.txt").
bool MatchesPattern(std::string_view pattern, const char* name) {
    if (pattern.empty() || pattern == "*") return true;
    while (true) {
        const auto semicolon = pattern.find(';');
        if (fnmatch(std::string(pattern.substr(0, semicolon)).c_str(), name, FNM_CASEFOLD) == 0)
            return true;
        if (semicolon == std::string_view::npos) return false;
        pattern.remove_prefix(semicolon + 1);
    }
}

// Stat of a child, following links; a dangling link is described as itself.
bool StatChild(std::string_view folder, const char* name, struct stat& info) {
    const std::string path = std::string(folder) + "/" + name;
    return stat(path.c_str(), &info) == 0 || lstat(path.c_str(), &info) == 0;
}

// Calls visit(name, stat) for every child of the folder; false when it cannot be read.
template <typename Visit>
bool ForEachChild(std::string_view folder, Visit visit) {
    DirHandle dir = OpenFolder(folder);
    if (!dir) return false;
    while (const dirent* child = readdir(dir.get())) {
        // The store's lock file is no file of the user's to choose.
        if (IsSelfOrParent(child->d_name) || std::strcmp(child->d_name, kLockFileName) == 0)
            continue;
        struct stat info {};
        if (!StatChild(folder, child->d_name, info)) continue;
        visit(child->d_name, info);
    }
    return true;
}

ChooserEntry MakeEntry(const char* name, const struct stat& info) {
    ChooserEntry entry;
    entry.isFolder = S_ISDIR(info.st_mode);
    entry.name = name;
    entry.size = entry.isFolder ? 0 : static_cast<std::uint64_t>(info.st_size);
    entry.lastWriteTime =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return entry;
}

}  // namespace

int CountListing(std::string_view folder, std::string_view pattern) {
    int count = 0;
    const bool readable = ForEachChild(folder, [&](const char* name, const struct stat& info) {
        if (S_ISDIR(info.st_mode) || MatchesPattern(pattern, name)) ++count;
    });
    return readable ? count : -1;
}

std::vector<ChooserEntry> ListFolder(std::string_view folder, std::string_view pattern) {
    std::vector<ChooserEntry> folders;
    std::vector<ChooserEntry> files;
    // One reading of the folder gives both groups, so nothing that changes
    // meanwhile can make the two disagree.
    ForEachChild(folder, [&](const char* name, const struct stat& info) {
        if (S_ISDIR(info.st_mode)) {
            folders.push_back(MakeEntry(name, info));
        } else if (MatchesPattern(pattern, name)) {
            files.push_back(MakeEntry(name, info));
        }
    });
    folders.insert(folders.end(), std::make_move_iterator(files.begin()),
                   std::make_move_iterator(files.end()));
    return folders;
}

bool IsFolder(std::string_view folder, std::string_view name) {
    if (name.empty()) return false;
    const auto path = JoinChooserPath(folder, name);
    if (!path) return false;
    struct stat info {};
    return stat(path->c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool EnterFolder(std::string& folder, std::string_view name) {
    // "." and ".." typed as names move as the folder box and ".." do, so the
    // path never collects them as components.
    if (name == ".") return true;
    if (name == "..") {
        folder = GoUpOneFolder(folder);
        return true;
    }
    if (!IsFolder(folder, name)) return false;
    folder = *JoinChooserPath(folder, name);
    return true;
}

}  // namespace fillora
