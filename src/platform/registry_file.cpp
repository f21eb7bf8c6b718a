#include "platform/registry_file.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/utf16.h"

namespace fillora {
namespace {

constexpr std::string_view kFileHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kCurrentUserName = "HKEY_CURRENT_USER";
constexpr std::string_view kClassesRootName = "HKEY_CLASSES_ROOT";

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view Trim(std::string_view s) {
    s = TrimLeft(s);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && RegistryNameEqual(s.substr(0, prefix.size()), prefix);
}

bool HasControlCharacter(std::string_view s) {
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = LowerAscii(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads 1..8 hex digits as a whole token.
std::optional<std::uint32_t> ParseHex32(std::string_view s) {
    if (s.empty() || s.size() > 8) return std::nullopt;
    std::uint32_t v = 0;
    for (char c : s) {
        const int d = HexDigit(c);
        if (d < 0) return std::nullopt;
        v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    return v;
}

// Reads a quoted text starting at s[0] == '"'; advances s past the closing quote.
std::optional<std::string> ParseQuoted(std::string_view& s) {
    if (s.empty() || s.front() != '"') return std::nullopt;
    std::string out;
    std::size_t i = 1;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') break;
        if (c == '\\') {
            if (++i >= s.size() || (s[i] != '\\' && s[i] != '"')) return std::nullopt;
            out.push_back(s[i]);
        } else {
            out.push_back(c);
        }
    }
    if (i >= s.size()) return std::nullopt;
    s.remove_prefix(i + 1);
    return out;
}

void AppendQuoted(std::string& out, std::string_view text) {
    out.push_back('"');
    for (char c : text) {
        if (c == '\\' || c == '"') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
}

// What may follow a value's data: nothing, or a comment. A comment of the form
// "size=N" gives the stored length of a zero-padded string.
bool ParseTrailer(std::string_view rest, std::optional<std::size_t>* size) {
    rest = Trim(rest);
    if (rest.empty()) return true;
    if (rest.front() != ';') return false;
    std::string_view comment = Trim(rest.substr(1));
    constexpr std::string_view kSize = "size=";
    if (size && comment.size() > kSize.size() && StartsWithNoCase(comment, kSize)) {
        const std::string_view digits = comment.substr(kSize.size());
        std::size_t n = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (ec == std::errc() && end == digits.data() + digits.size()) {
            if (n > kRegMaxValueBytes) return false;
            *size = n;
        }
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> ParseHexList(std::string_view list) {
    std::vector<std::uint8_t> bytes;
    list = Trim(list);
    if (list.empty()) return bytes;
    if (list.back() == ',') list.remove_suffix(1);  // a hand edit's stray last comma
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view token = Trim(list.substr(0, comma));
        if (token.empty() || token.size() > 2) return std::nullopt;
        const auto v = ParseHex32(token);
        if (!v) return std::nullopt;
        if (bytes.size() >= kRegMaxValueBytes) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(*v));
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return bytes;
}

// The text of a REG_SZ that can be written as a readable string: UTF-16 text
// without control characters, its terminator, then only zero bytes.
std::optional<std::string> ReadableString(const RegistryValue& value) {
    if (value.type != kRegSz) return std::nullopt;
    const auto& d = value.data;
    std::size_t end;
    const std::u16string text = FromUtf16LeBytes(d.data(), d.size(), &end);
    if (end == std::string::npos) return std::nullopt;
    if (std::any_of(text.begin(), text.end(), [](char16_t u) { return u < 0x20; }))
        return std::nullopt;
    if (!std::all_of(d.begin() + static_cast<std::ptrdiff_t>(end), d.end(),
                     [](std::uint8_t b) { return b == 0; })) {
        return std::nullopt;
    }
    return Utf16ToUtf8(text);
}

RegistryKeyNode* FindOrAddChild(RegistryKeyNode& parent, std::string_view name) {
    auto& kids = parent.subkeys;
    auto it = std::lower_bound(
        kids.begin(), kids.end(), name,
        [](const RegistryKeyNode& k, std::string_view n) { return RegistryNameLess(k.name, n); });
    if (it != kids.end() && RegistryNameEqual(it->name, name)) return &*it;
    return &*kids.insert(it, RegistryKeyNode{std::string(name), {}, {}});
}

void RemoveChild(RegistryKeyNode& parent, std::string_view name) {
    auto& kids = parent.subkeys;
    kids.erase(
        std::remove_if(kids.begin(), kids.end(),
                       [&](const RegistryKeyNode& k) { return RegistryNameEqual(k.name, name); }),
        kids.end());
}

void SetValue(RegistryKeyNode& key, RegistryValue value) {
    for (auto& v : key.values) {
        if (RegistryNameEqual(v.name, value.name)) {
            v.type = value.type;
            v.data = std::move(value.data);
            return;
        }
    }
    key.values.push_back(std::move(value));
}

void RemoveValue(RegistryKeyNode& key, std::string_view name) {
    auto& vals = key.values;
    vals.erase(
        std::remove_if(vals.begin(), vals.end(),
                       [&](const RegistryValue& v) { return RegistryNameEqual(v.name, name); }),
        vals.end());
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    bool Run(RegistryHive* out) {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
        if (!IsValidUtf8(text_)) return false;
        for (std::size_t i = 0; i < text_.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text_[i]);
            if (c >= 0x20 || c == '\t' || c == '\n') continue;
            if (c == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') continue;
            return false;
        }
        bool sawHeader = false;
        std::string_view line;
        while (NextLine(&line)) {
            line = Trim(line);
            if (line.empty() || line.front() == ';') continue;
            if (!sawHeader) {
                if (line != kFileHeader) return false;
                sawHeader = true;
            } else if (line.front() == '[') {
                if (!KeyLine(line)) return false;
            } else if (!ValueLine(line)) {
                return false;
            }
        }
        // A file with nothing in it at all (a fresh temporary file, say) is an empty store.
        if (!sawHeader && text_.find_first_not_of(" \t\r\n") != std::string_view::npos)
            return false;
        *out = std::move(hive_);
        return true;
    }

private:
    bool NextLine(std::string_view* line) {
        if (pos_ >= text_.size()) return false;
        std::size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) end = text_.size();
        *line = text_.substr(pos_, end - pos_);
        if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
        pos_ = end + 1;
        return true;
    }

    bool KeyLine(std::string_view line) {
        const std::size_t close = line.rfind(']');
        if (close == std::string_view::npos || close != line.size() - 1) return false;
        std::string_view path = line.substr(1, close - 1);
        const bool remove = !path.empty() && path.front() == '-';
        if (remove) path.remove_prefix(1);

        std::vector<std::string_view> parts;
        while (true) {
            const std::size_t slash = path.find('\\');
            parts.push_back(path.substr(0, slash));
            if (slash == std::string_view::npos) break;
            path.remove_prefix(slash + 1);
        }
        RegistryKeyNode* node;
        if (RegistryNameEqual(parts[0], kCurrentUserName) || RegistryNameEqual(parts[0], "HKCU")) {
            node = &hive_.currentUser;
        } else if (RegistryNameEqual(parts[0], kClassesRootName) ||
                   RegistryNameEqual(parts[0], "HKCR")) {
            node = &hive_.classesRoot;
        } else {
            return false;
        }
        if (parts.size() - 1 > kRegMaxKeyDepth) return false;
        for (std::size_t i = 1; i < parts.size(); ++i) {
            if (!IsValidKeyName(parts[i])) return false;
        }
        current_ = nullptr;
        if (remove) {
            if (parts.size() < 2) return false;  // a root cannot go
            for (std::size_t i = 1; node && i + 1 < parts.size(); ++i) {
                auto& kids = node->subkeys;
                auto it = std::find_if(kids.begin(), kids.end(), [&](const RegistryKeyNode& k) {
                    return RegistryNameEqual(k.name, parts[i]);
                });
                node = it == kids.end() ? nullptr : &*it;
            }
            if (node) RemoveChild(*node, parts.back());
            return true;
        }
        for (std::size_t i = 1; i < parts.size(); ++i) node = FindOrAddChild(*node, parts[i]);
        current_ = node;
        return true;
    }

    bool ValueLine(std::string_view line) {
        if (!current_) return false;
        RegistryValue value;
        if (line.front() == '@') {
            line.remove_prefix(1);
        } else {
            auto name = ParseQuoted(line);
            if (!name || !IsValidValueName(*name)) return false;
            value.name = std::move(*name);
        }
        line = TrimLeft(line);
        if (line.empty() || line.front() != '=') return false;
        line = TrimLeft(line.substr(1));

        if (!line.empty() && line.front() == '-') {
            if (!ParseTrailer(line.substr(1), nullptr)) return false;
            RemoveValue(*current_, value.name);
            return true;
        }
        if (!line.empty() && line.front() == '"') {
            auto text = ParseQuoted(line);
            if (!text) return false;
            auto utf16 = Utf8ToUtf16(*text);
            if (!utf16 || HasControlCharacter(*text)) return false;
            std::optional<std::size_t> size;
            if (!ParseTrailer(line, &size)) return false;
            value.type = kRegSz;
            value.data = ToUtf16LeBytes(*utf16);
            value.data.push_back(0);
            value.data.push_back(0);
            if (value.data.size() > kRegMaxValueBytes) return false;
            if (size && *size > value.data.size()) value.data.resize(*size, 0);
        } else if (StartsWithNoCase(line, "dword:")) {
            line.remove_prefix(6);
            const std::size_t end = std::min(line.find(';'), line.size());
            const auto v = ParseHex32(Trim(line.substr(0, end)));
            if (!v || !ParseTrailer(line.substr(end), nullptr)) return false;
            value.type = kRegDword;
            value.data = {static_cast<std::uint8_t>(*v), static_cast<std::uint8_t>(*v >> 8),
                          static_cast<std::uint8_t>(*v >> 16), static_cast<std::uint8_t>(*v >> 24)};
        } else if (StartsWithNoCase(line, "hex")) {
            line.remove_prefix(3);
            value.type = kRegBinary;
            if (!line.empty() && line.front() == '(') {
                const std::size_t close = line.find(')');
                if (close == std::string_view::npos) return false;
                const auto type = ParseHex32(line.substr(1, close - 1));
                if (!type) return false;
                value.type = *type;
                line.remove_prefix(close + 1);
            }
            if (line.empty() || line.front() != ':') return false;
            line.remove_prefix(1);
            std::string list;
            while (true) {
                const std::size_t end = std::min(line.find(';'), line.size());
                std::string_view part = Trim(line.substr(0, end));
                const bool more = !part.empty() && part.back() == '\\';
                if (more) part.remove_suffix(1);
                if (list.size() + part.size() > 3 * kRegMaxValueBytes + 64) return false;
                list.append(part);
                if (!ParseTrailer(line.substr(end), nullptr)) return false;
                if (!more) break;
                if (end != line.size() || !NextLine(&line)) return false;
            }
            auto bytes = ParseHexList(list);
            if (!bytes) return false;
            value.data = std::move(*bytes);
        } else {
            return false;
        }
        SetValue(*current_, std::move(value));
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    RegistryHive hive_;
    RegistryKeyNode* current_ = nullptr;
};

void AppendHex(std::string& out, std::size_t column, const std::vector<std::uint8_t>& data) {
    static const char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i > 0) {
            out.push_back(',');
            ++column;
            if (column > 76) {
                out.append("\\\n  ");
                column = 2;
            }
        }
        out.push_back(kDigits[data[i] >> 4]);
        out.push_back(kDigits[data[i] & 0xF]);
        column += 2;
    }
}

void AppendValue(std::string& out, const RegistryValue& value) {
    const std::size_t lineStart = out.size();
    if (value.name.empty()) {
        out.push_back('@');
    } else {
        AppendQuoted(out, value.name);
    }
    out.push_back('=');
    if (auto text = ReadableString(value)) {
        AppendQuoted(out, *text);
        const std::size_t natural = (Utf8ToUtf16(*text)->size() + 1) * 2;
        if (value.data.size() != natural) {
            out.append(" ; size=").append(std::to_string(value.data.size()));
        }
    } else if (value.type == kRegDword && value.data.size() == 4) {
        static const char kDigits[] = "0123456789abcdef";
        out.append("dword:");
        for (int i = 3; i >= 0; --i) {
            out.push_back(kDigits[value.data[i] >> 4]);
            out.push_back(kDigits[value.data[i] & 0xF]);
        }
    } else {
        if (value.type == kRegBinary) {
            out.append("hex:");
        } else {
            char type[16];
            const auto [end, ec] = std::to_chars(type, type + sizeof type, value.type, 16);
            out.append("hex(").append(type, end).append("):");
        }
        AppendHex(out, out.size() - lineStart, value.data);
    }
    out.push_back('\n');
}

void AppendKey(std::string& out, std::string& path, const RegistryKeyNode& key, bool isRoot) {
    const std::size_t pathLength = path.size();
    if (!isRoot) path.append("\\").append(key.name);
    if (!isRoot || !key.values.empty()) {
        out.append("[").append(path).append("]\n");
        for (const auto& v : key.values) AppendValue(out, v);
        out.push_back('\n');
    }
    for (const auto& sub : key.subkeys) AppendKey(out, path, sub, false);
    path.resize(pathLength);
}

}  // namespace

bool RegistryNameEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

bool RegistryNameLess(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(LowerAscii(x)) <
               static_cast<unsigned char>(LowerAscii(y));
    });
}

bool IsValidKeyName(std::string_view name) {
    const auto units = Utf8ToUtf16(name);
    return units && !units->empty() && units->size() <= kRegMaxKeyNameUnits &&
           !HasControlCharacter(name) && name.find('\\') == std::string_view::npos;
}

bool IsValidValueName(std::string_view name) {
    const auto units = Utf8ToUtf16(name);
    return units && units->size() <= kRegMaxValueNameUnits && !HasControlCharacter(name);
}

bool ParseRegistryFile(std::string_view text, RegistryHive* hive) {
    return Parser(text).Run(hive);
}

std::string FormatRegistryFile(const RegistryHive& hive) {
    std::string out(kFileHeader);
    out.append("\n\n");
    std::string path(kCurrentUserName);
    AppendKey(out, path, hive.currentUser, true);
    path = kClassesRootName;
    AppendKey(out, path, hive.classesRoot, true);
    return out;
}

}  // namespace fillora
