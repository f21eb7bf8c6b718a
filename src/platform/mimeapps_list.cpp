// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/mimeapps_list.h"

#include <optional>
#include <vector>

namespace fillora {

namespace {

constexpr std::string_view kDefaultGroup = "Default Applications";
constexpr std::string_view kAddedGroup = "Added Associations";
constexpr std::string_view kRemovedGroup = "Removed Associations";
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + '\n';
    return out;
}

// The group a header line opens, or nothing for any other line.
std::optional<std::string_view> GroupName(std::string_view line) {
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
    return line.substr(1, line.size() - 2);
}

// The ";"-separated desktop ids of a "type=id;id;" line whose key is mimeType.
std::optional<std::vector<std::string>> ListFor(std::string_view line, std::string_view mimeType) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || Trim(line.substr(0, eq)) != mimeType) return std::nullopt;
    std::vector<std::string> ids;
    std::string_view rest = line.substr(eq + 1);
    while (!rest.empty()) {
        const std::size_t semi = rest.find(';');
        const std::string_view id = Trim(rest.substr(0, semi));
        if (!id.empty()) ids.emplace_back(id);
        if (semi == std::string_view::npos) break;
        rest.remove_prefix(semi + 1);
    }
    return ids;
}

std::string ListLine(std::string_view mimeType, const std::vector<std::string>& ids) {
    std::string line(mimeType);
    line += '=';
    for (const auto& id : ids) line += id + ';';
    return line;
}

// Remove takes the entry out and a section it leaves empty with it; Replace
// (the removal before a PutFirst) leaves the sections where they are.
enum class ListEdit { PutFirst, Remove, Replace };

// Applies one edit to mimeType's lists in every section called `group`. With
// PutFirst and no line for the type, one is added at the end of the group's
// first section, or in a new section at the end. A section left empty by the
// lines taken out goes too.
void EditGroup(std::vector<std::string>& lines, std::string_view group, std::string_view mimeType,
               std::string_view desktopId, ListEdit edit) {
    bool inGroup = false;
    bool placed = false;
    std::optional<std::size_t> insertAfter;  // last non-blank line of the group's first section
    bool firstSection = true;
    std::size_t header = 0;            // the current section's header line
    std::vector<std::size_t> thinned;  // headers of sections that lost a line
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = GroupName(lines[i])) {
            if (inGroup) firstSection = false;
            inGroup = (*name == group);
            header = i;
            if (inGroup && firstSection && !insertAfter) insertAfter = i;
            continue;
        }
        if (!inGroup) continue;
        if (firstSection && !Trim(lines[i]).empty()) insertAfter = i;
        auto ids = ListFor(lines[i], mimeType);
        if (!ids) continue;
        std::vector<std::string> kept;
        for (auto& id : *ids)
            if (id != desktopId) kept.push_back(id);
        if (edit == ListEdit::PutFirst && !placed) {
            kept.insert(kept.begin(), std::string(desktopId));
            placed = true;
        }
        if (kept == *ids) continue;  // already right: the line stays byte for byte
        if (kept.empty()) {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            if (thinned.empty() || thinned.back() != header) thinned.push_back(header);
            if (insertAfter && *insertAfter >= i)
                insertAfter = i ? std::optional(i - 1) : std::nullopt;
            --i;
        } else {
            lines[i] = ListLine(mimeType, kept);
        }
    }
    // A section that held nothing but the lines taken out goes with them, and
    // so does the blank line that set it apart at the end of the text: that is
    // how PutFirst added it. Later sections first, so earlier indices hold.
    if (edit != ListEdit::Remove) thinned.clear();
    for (auto h = thinned.rbegin(); h != thinned.rend(); ++h) {
        std::size_t end = *h + 1;
        while (end < lines.size() && !GroupName(lines[end])) {
            if (!Trim(lines[end]).empty()) break;
            ++end;
        }
        if (end < lines.size() && !GroupName(lines[end])) continue;  // something is left
        std::size_t from = *h;
        if (end == lines.size() && from > 0 && Trim(lines[from - 1]).empty()) --from;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(from),
                    lines.begin() + static_cast<std::ptrdiff_t>(end));
    }
    if (edit != ListEdit::PutFirst || placed) return;
    const std::string line = ListLine(mimeType, {std::string(desktopId)});
    if (insertAfter) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*insertAfter) + 1, line);
        return;
    }
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
    lines.push_back("[" + std::string(group) + "]");
    lines.push_back(line);
}

}  // namespace

std::string SetMimeAppsDefault(std::string_view text, std::string_view mimeType,
                               std::string_view desktopId) {
    auto lines = SplitLines(text);
    const auto before = lines;
    EditGroup(lines, kDefaultGroup, mimeType, desktopId, ListEdit::PutFirst);
    EditGroup(lines, kAddedGroup, mimeType, desktopId, ListEdit::PutFirst);
    // The user now asks for Fillora, so an earlier "not this one" no longer holds.
    EditGroup(lines, kRemovedGroup, mimeType, desktopId, ListEdit::Replace);
    return lines == before ? std::string(text) : JoinLines(lines);
}

std::string RemoveMimeAppsDefault(std::string_view text, std::string_view mimeType,
                                  std::string_view desktopId, EmptiedGroups emptied) {
    auto lines = SplitLines(text);
    const auto before = lines;
    const ListEdit edit = emptied == EmptiedGroups::Drop ? ListEdit::Remove : ListEdit::Replace;
    EditGroup(lines, kDefaultGroup, mimeType, desktopId, edit);
    EditGroup(lines, kAddedGroup, mimeType, desktopId, edit);
    return lines == before ? std::string(text) : JoinLines(lines);
}

}  // namespace fillora
