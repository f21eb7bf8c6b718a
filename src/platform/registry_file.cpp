// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/registry_file.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/utf16.h"

namespace fillora {
namespace {

// Turns registry export text into a RegistryHive and back. Reading goes line by line through
// Parser: a key line selects or creates a node in the tree, and the value lines after it are
// stored in that node. Comment and blank lines wait in a shared list until a key or value takes
// them. Writing walks the two roots depth first and picks for each value the most readable form
// that still gives its bytes back. The two directions depend on each other's details, such as the
// blank line after each key and the "size=" note, so a change to one needs a matching change to
// the other.
constexpr std::string_view kFileHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kCurrentUserName = "HKEY_CURRENT_USER";
constexpr std::string_view kClassesRootName = "HKEY_CLASSES_ROOT";

// Bytes of multi-byte UTF-8 characters lie outside A..Z and pass through unchanged, so names that
// differ only in the case of an accented letter stay different names.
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

// Tab counts as a control character here, unlike in IsReadableLine: a tab may stand between the
// parts of a line but not inside a name or a quoted text.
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
    // Eight digits fill the 32 bits exactly, so the shift below never pushes a digit out. "3c"
    // gives 3, then 0x3c.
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
    // At this point i is the index of the closing quote. The caller's view moves only on success,
    // and what is left of it is the "=" part or the trailer.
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

// What may follow a value's data: nothing, or a comment, which goes to
// *comment (may be null) without its ';'. For a string, a comment that begins
// "size=N" gives the stored length of a zero-padded string, and only what
// follows it after a further ';' is the person's own.
bool ParseTrailer(std::string_view rest, std::optional<std::size_t>* size, std::string* comment) {
    rest = Trim(rest);
    if (rest.empty()) return true;
    if (rest.front() != ';') return false;
    std::string_view text = Trim(rest.substr(1));
    constexpr std::string_view kSize = "size=";
    // Values other than strings pass no size, so "size=4" after a dword is kept as an ordinary
    // comment.
    if (size && StartsWithNoCase(text, kSize)) {
        const std::string_view digits = text.substr(kSize.size());
        const char* last = digits.data() + digits.size();
        std::size_t n = 0;
        const auto [end, ec] = std::from_chars(digits.data(), last, n);
        const std::string_view after =
            Trim(std::string_view(end, static_cast<std::size_t>(last - end)));
        // "size=520 ; note" gives 520 and the comment "note". "size=520 wide", "size=big" or a
        // number too large for size_t fails this test and is kept whole as a comment.
        if (ec == std::errc() && (after.empty() || after.front() == ';')) {
            // An excessive length rejects the line here, before TextValue would allocate that much
            // padding.
            if (n > kRegMaxValueBytes) return false;
            *size = n;
            // substr(1) on an empty view would throw, hence the test.
            text = after.empty() ? after : Trim(after.substr(1));
        }
    }
    if (comment) comment->assign(text);
    return true;
}

// Whether a line can be read at all: well-formed UTF-8 without control
// characters other than tabs.
bool IsReadableLine(std::string_view line) {
    return IsValidUtf8(line) && std::none_of(line.begin(), line.end(), [](char c) {
               return static_cast<unsigned char>(c) < 0x20 && c != '\t';
           });
}

std::optional<std::vector<std::uint8_t>> ParseHexList(std::string_view list) {
    std::vector<std::uint8_t> bytes;
    list = Trim(list);
    // "hex:" with nothing after it is a value with zero bytes, not an error.
    if (list.empty()) return bytes;
    if (list.back() == ',') list.remove_suffix(1);  // a hand edit's stray last comma
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view token = Trim(list.substr(0, comma));
        // ParseHex32 alone would accept eight digits, so a byte is held to two here. A single
        // digit is fine: "1" is 0x01. The empty token in "01,,02" fails the list.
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
    // TextValue refuses control characters, so a text with a tab or line break in it has to be
    // written as hex to be readable again.
    if (std::any_of(text.begin(), text.end(), [](char16_t u) { return u < 0x20; }))
        return std::nullopt;
    // A quoted string can express only zeros after the terminator. Other bytes there would be
    // lost, so such a value falls back to hex.
    if (!std::all_of(d.begin() + static_cast<std::ptrdiff_t>(end), d.end(),
                     [](std::uint8_t b) { return b == 0; })) {
        return std::nullopt;
    }
    return Utf16ToUtf8(text);
}

// The binary search relies on the children being in RegistryNameLess order, and inserting at the
// position found keeps them so. A child that exists keeps its first spelling. The insertion may
// move the siblings, so pointers to other children of this parent, or to nodes below them, must
// not be used afterwards.
RegistryKeyNode* FindOrAddChild(RegistryKeyNode& parent, std::string_view name) {
    auto& kids = parent.subkeys;
    auto it = std::lower_bound(
        kids.begin(), kids.end(), name,
        [](const RegistryKeyNode& k, std::string_view n) { return RegistryNameLess(k.name, n); });
    if (it != kids.end() && RegistryNameEqual(it->name, name)) return &*it;
    return &*kids.insert(it, RegistryKeyNode{std::string(name), {}, {}});
}

// The child goes with its whole subtree, and a name that is not there changes nothing. Later
// siblings move down, so pointers to them go stale.
void RemoveChild(RegistryKeyNode& parent, std::string_view name) {
    auto& kids = parent.subkeys;
    kids.erase(
        std::remove_if(kids.begin(), kids.end(),
                       [&](const RegistryKeyNode& k) { return RegistryNameEqual(k.name, name); }),
        kids.end());
}

// A value named again later in the file takes the later data; the notes of
// both lines stay, and the later line's comment when it has one.
void SetValue(RegistryKeyNode& key, RegistryValue value) {
    // The value found keeps its place in the list and the spelling of its first line; only its
    // contents change.
    if (RegistryValue* v = FindRegistryValue(key, value.name)) {
        v->type = value.type;
        v->data = std::move(value.data);
        v->notes.insert(v->notes.end(), value.notes.begin(), value.notes.end());
        if (!value.comment.empty()) v->comment = std::move(value.comment);
        return;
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

// Serves for one Run only, which moves the finished hive out. It holds a view of the text, not a
// copy, so the text must outlive the parser.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    // *out is filled even when the result is false; it then holds what could be read.
    bool Run(RegistryHive* out, std::size_t* firstBadLine) {
        // With the byte order mark left on, the first line would be recognised neither as the
        // header nor as a comment.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
        bool sawHeader = false, sawText = false;
        std::string_view line;
        while (NextLine(&line)) {
            // Taken now because a hex value with continuation lines moves lineNumber_ on, while a
            // failure is reported at the line where the value began.
            const std::size_t number = lineNumber_;
            if (!IsReadableLine(line)) {
                Skip(number);
                continue;
            }
            const std::string_view trimmed = Trim(line);
            if (trimmed.empty() || trimmed.front() == ';') {
                sawText |= !trimmed.empty();
                // Comment lines keep their indentation; a line of only spaces or tabs is stored as
                // an empty note.
                pending_.emplace_back(trimmed.empty() ? std::string_view() : line);
                continue;
            }
            sawText = true;
            if (!sawHeader) {
                sawHeader = true;  // looked for once: a file without it is read, as damaged
                if (trimmed == kFileHeader) {
                    hive_.notesBefore = std::move(pending_);
                    pending_.clear();
                    continue;
                }
                // There is no continue here, so the line is still tried as a key or value. A
                // header line further down is then just an unreadable line and is skipped.
                headerMissing_ = true;
            }
            const std::size_t next = pos_;
            if (trimmed.front() == '[') {
                if (!KeyLine(trimmed)) {
                    current_ = nullptr;  // its values cannot be placed: they go with it
                    Skip(number);
                }
            } else if (!ValueLine(trimmed)) {
                // Lines a broken value took as its continuation are read on their own.
                pos_ = next;
                lineNumber_ = number;
                Skip(number);
            }
        }
        // A file with only comments counts as damaged, while one with only blank lines does not.
        if (!sawHeader && sawText) headerMissing_ = true;
        hive_.notesAfter = TakeSeparatedNotes();
        while (!hive_.notesAfter.empty() && hive_.notesAfter.back().empty())
            hive_.notesAfter.pop_back();
        *out = std::move(hive_);
        if (firstBadLine) *firstBadLine = firstBadLine_;
        return !headerMissing_ && firstBadLine_ == 0;
    }

private:
    bool NextLine(std::string_view* line) {
        // Text that ends in a line break yields no extra empty line. The last line may also lack
        // its break: pos_ then ends one past the size, which this test covers too.
        if (pos_ >= text_.size()) return false;
        std::size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) end = text_.size();
        *line = text_.substr(pos_, end - pos_);
        // Accepts both CRLF and LF endings. A carriage return elsewhere in the line stays and
        // makes IsReadableLine refuse it.
        if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
        pos_ = end + 1;
        ++lineNumber_;
        return true;
    }

    void Skip(std::size_t number) {
        if (firstBadLine_ == 0) firstBadLine_ = number;
    }

    // The notes waiting for the next key: the writer puts one blank line
    // before every key, which is its own and not kept.
    std::vector<std::string> TakeSeparatedNotes() {
        std::vector<std::string> notes = std::move(pending_);
        pending_.clear();
        // Only one blank line is dropped: of two blank lines before a comment, the second is kept
        // as a note.
        if (!notes.empty() && notes.front().empty()) notes.erase(notes.begin());
        return notes;
    }

    bool KeyLine(std::string_view line) {
        // The last bracket closes the line, so a key name may itself contain ']': [HKCU\a]b] names
        // the key "a]b". Anything after that bracket, even a comment, makes the line unreadable.
        const std::size_t close = line.rfind(']');
        if (close == std::string_view::npos || close != line.size() - 1) return false;
        std::string_view path = line.substr(1, close - 1);
        const bool remove = !path.empty() && path.front() == '-';
        if (remove) path.remove_prefix(1);

        std::vector<std::string_view> parts;
        while (true) {
            const std::size_t slash = path.find('\\');
            // There is at least one part even for an empty path, so parts[0] below exists. A
            // doubled or trailing backslash gives an empty part, which IsValidKeyName refuses.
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
        // The root is not counted. The limit also bounds how deep AppendKey recurses when a parsed
        // hive is written.
        if (parts.size() - 1 > kRegMaxKeyDepth) return false;
        // Every name is checked before the first node is created, so a refused line leaves no
        // half-made path in the tree.
        for (std::size_t i = 1; i < parts.size(); ++i) {
            if (!IsValidKeyName(parts[i])) return false;
        }
        if (remove) {
            if (parts.size() < 2) return false;  // a root cannot go
            // Walks to the parent of the key to remove: for [-HKCU\A\B] it finds A, and B is then
            // removed from it. If a key on the way is missing, node becomes null and the line
            // still succeeds, as there is nothing to remove.
            for (std::size_t i = 1; node && i + 1 < parts.size(); ++i)
                node = FindRegistryKey(*node, parts[i]);
            // This can destroy or move the node current_ points to, so current_ must be cleared
            // before another value line is read.
            if (node) RemoveChild(*node, parts.back());
            current_ = nullptr;  // the notes before it wait for the next key
            return true;
        }
        // Adding nodes can move the one current_ still points to; it is not used again until it is
        // set below. For a bare root the loop does nothing and node stays the root.
        for (std::size_t i = 1; i < parts.size(); ++i) node = FindOrAddChild(*node, parts[i]);
        std::vector<std::string> notes = TakeSeparatedNotes();
        // Added at the end because the key may have appeared earlier in the file with notes of its
        // own.
        node->notes.insert(node->notes.end(), std::make_move_iterator(notes.begin()),
                           std::make_move_iterator(notes.end()));
        current_ = node;
        return true;
    }

    // A value line: its name (or @), "=", then a removal ("-"), a text, a
    // dword or a hex list, each read by its own routine into `value`.
    bool ValueLine(std::string_view line) {
        // No key is open before the first key line, after an unreadable one or after a removal;
        // each value line there is reported as bad.
        if (!current_) return false;
        RegistryValue value;
        if (line.front() == '@') {
            // The name stays empty, which is how the default value is stored.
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
            // A comment after a removal is allowed but not kept, since no value is left to hold
            // it.
            if (!ParseTrailer(line.substr(1), nullptr, nullptr)) return false;
            RemoveValue(*current_, value.name);
            return true;  // the notes before it wait for the next value
        }
        bool read = false;
        if (!line.empty() && line.front() == '"')
            read = TextValue(line, value);
        else if (StartsWithNoCase(line, "dword:"))
            read = DwordValue(line.substr(6), value);
        else if (StartsWithNoCase(line, "hex"))
            read = HexValue(line.substr(3), value);
        if (!read) return false;
        // The notes are taken only once the value has been read in full. A broken line leaves them
        // waiting for the next value or key, and leaves the current key unchanged.
        value.notes = std::move(pending_);
        pending_.clear();
        SetValue(*current_, std::move(value));
        return true;
    }

    // "text" with an optional size and comment after it: REG_SZ, UTF-16LE with its NUL.
    static bool TextValue(std::string_view line, RegistryValue& value) {
        // Moves line past the closing quote, leaving just the trailer for ParseTrailer.
        auto text = ParseQuoted(line);
        if (!text) return false;
        auto utf16 = Utf8ToUtf16(*text);
        if (!utf16 || HasControlCharacter(*text)) return false;
        std::optional<std::size_t> size;
        if (!ParseTrailer(line, &size, &value.comment)) return false;
        value.type = kRegSz;
        value.data = ToUtf16LeBytes(*utf16);
        value.data.push_back(0);
        value.data.push_back(0);
        if (value.data.size() > kRegMaxValueBytes) return false;
        // The size only ever adds zeros. "ab" takes 6 bytes with its terminator: size=10 appends
        // four more, while size=4 is ignored and the text stays whole. ParseTrailer has already
        // capped the size, so the value limit still holds.
        if (size && *size > value.data.size()) value.data.resize(*size, 0);
        return true;
    }

    // What follows "dword:": eight hex digits at most, then a comment.
    static bool DwordValue(std::string_view line, RegistryValue& value) {
        // Without a ';' find gives npos and min turns it into the line's length. The ';' itself
        // stays in the second part, where ParseTrailer expects it.
        const std::size_t end = std::min(line.find(';'), line.size());
        const auto v = ParseHex32(Trim(line.substr(0, end)));
        if (!v || !ParseTrailer(line.substr(end), nullptr, &value.comment)) return false;
        value.type = kRegDword;
        // Lowest byte first: 0x3c is stored as 3c 00 00 00.
        value.data = {static_cast<std::uint8_t>(*v), static_cast<std::uint8_t>(*v >> 8),
                      static_cast<std::uint8_t>(*v >> 16), static_cast<std::uint8_t>(*v >> 24)};
        return true;
    }

    // What follows "hex": an optional "(type)", ":", then a byte list that may
    // go on over the next lines, each ending in a backslash.
    bool HexValue(std::string_view line, RegistryValue& value) {
        value.type = kRegBinary;
        if (!line.empty() && line.front() == '(') {
            const std::size_t close = line.find(')');
            if (close == std::string_view::npos) return false;
            // The type number is hexadecimal, so hex(b) is type 11.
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
            // Tested after trimming, so spaces behind the backslash do no harm.
            const bool more = !part.empty() && part.back() == '\\';
            if (more) part.remove_suffix(1);
            // A byte takes up to three characters, as in "ff,". Checking before the append stops a
            // long run of continuation lines from building a huge string before ParseHexList
            // counts the bytes.
            if (list.size() + part.size() > 3 * kRegMaxValueBytes + 64) return false;
            // The parts are joined with nothing between them, so the comma must stand before the
            // backslash: "01\" followed by "02" would become the token "0102" and fail.
            list.append(part);
            if (!ParseTrailer(line.substr(end), nullptr, &value.comment)) return false;
            if (!more) break;
            // A comment between the backslash and the line's end is refused, as is a continuation
            // that runs into the end of the file.
            if (end != line.size() || !NextLine(&line) || !IsReadableLine(line)) return false;
        }
        auto bytes = ParseHexList(list);
        if (!bytes) return false;
        value.data = std::move(*bytes);
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    // Number of the line NextLine gave last, counted from 1.
    std::size_t lineNumber_ = 0;
    // 0 while nothing has been skipped.
    std::size_t firstBadLine_ = 0;
    bool headerMissing_ = false;
    std::vector<std::string> pending_;  // comment and blank lines not yet placed
    RegistryHive hive_;
    // Points into hive_, or is null while values have no key to go to. Any change to the tree's
    // subkey lists can invalidate it, so KeyLine sets it anew after each one.
    RegistryKeyNode* current_ = nullptr;
};

void AppendNotes(std::string& out, const std::vector<std::string>& notes) {
    for (const auto& line : notes) out.append(line).push_back('\n');
}

// column is the number of bytes already on the current line. Breaks come only after a comma, as
// the reader needs. At the limit a comma ends at 76, the next byte at 78, its comma at 79 and the
// backslash at 80. The first byte is never moved to a new line, however long the name before it
// is.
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
    std::string_view comment = value.comment;
    if (auto text = ReadableString(value)) {
        AppendQuoted(out, *text);
        // The size the text has with just its terminator: "ab" gives (2 + 1) * 2 = 6. A 10-byte
        // value holding "ab" therefore needs "size=10". A 6-byte one whose comment is "size=8" is
        // written as "; size=6 ; size=8", which reads back as 6 bytes and the same comment.
        const std::size_t natural = (Utf8ToUtf16(*text)->size() + 1) * 2;
        // A comment of the person's that would read as the length goes after one that says it.
        if (value.data.size() != natural || StartsWithNoCase(comment, "size=")) {
            out.append(" ; size=").append(std::to_string(value.data.size()));
        }
    } else if (value.type == kRegDword && value.data.size() == 4) {
        static const char kDigits[] = "0123456789abcdef";
        out.append("dword:");
        // The data has its lowest byte first, so it is printed from the end: 3c 00 00 00 becomes
        // 0000003c.
        for (int i = 3; i >= 0; --i) {
            out.push_back(kDigits[value.data[i] >> 4]);
            out.push_back(kDigits[value.data[i] & 0xF]);
        }
    } else {
        if (value.type == kRegBinary) {
            out.append("hex:");
        } else {
            char type[16];
            // A 32-bit number has at most eight hex digits, so the buffer cannot be too small.
            // to_chars writes no terminator, which is why the text is appended by its end pointer.
            const auto [end, ec] = std::to_chars(type, type + sizeof type, value.type, 16);
            out.append("hex(").append(type, end).append("):");
        }
        AppendHex(out, out.size() - lineStart, value.data);
    }
    if (!comment.empty()) out.append(" ; ").append(comment);
    out.push_back('\n');
}

// path is one buffer shared by the whole recursion: each call adds its own name and cuts it off
// again at the end, so the caller finds it unchanged.
void AppendKey(std::string& out, std::string& path, const RegistryKeyNode& key, bool isRoot) {
    const std::size_t pathLength = path.size();
    if (!isRoot) path.append("\\").append(key.name);
    // A root without values or notes gets no line of its own. Other keys are written even when
    // empty, as they would otherwise vanish on the next read.
    if (!isRoot || !key.values.empty() || !key.notes.empty()) {
        AppendNotes(out, key.notes);
        out.append("[").append(path).append("]\n");
        for (const auto& v : key.values) {
            AppendNotes(out, v.notes);
            AppendValue(out, v);
        }
        // The separator that TakeSeparatedNotes takes off again before the next key or the closing
        // notes.
        out.push_back('\n');
    }
    for (const auto& sub : key.subkeys) AppendKey(out, path, sub, false);
    path.resize(pathLength);
}

}  // namespace

bool RegistryNameEqual(std::string_view a, std::string_view b) {
    // The sizes must be compared first, as this form of std::equal reads as many characters from b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

// Folds case as RegistryNameEqual does, so two names of which neither is less are equal;
// FindOrAddChild depends on that. The unsigned comparison gives the same order whether or not char
// is signed.
bool RegistryNameLess(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(LowerAscii(x)) <
               static_cast<unsigned char>(LowerAscii(y));
    });
}

bool IsValidKeyName(std::string_view name) {
    const auto units = Utf8ToUtf16(name);
    // Length is counted in UTF-16 units, not bytes: 255 letters of two UTF-8 bytes each still fit.
    // A backslash would split the name in two when the path is read back.
    return units && !units->empty() && units->size() <= kRegMaxKeyNameUnits &&
           !HasControlCharacter(name) && name.find('\\') == std::string_view::npos;
}

bool IsValidValueName(std::string_view name) {
    const auto units = Utf8ToUtf16(name);
    // Unlike a key name, this may be empty, for the default value, and may hold backslashes, which
    // AppendQuoted escapes.
    return units && units->size() <= kRegMaxValueNameUnits && !HasControlCharacter(name);
}

bool ParseRegistryFile(std::string_view text, RegistryHive* hive, std::size_t* firstBadLine) {
    return Parser(text).Run(hive, firstBadLine);
}

std::string FormatRegistryFile(const RegistryHive& hive) {
    std::string out;
    AppendNotes(out, hive.notesBefore);
    // The blank line after the header is the separator of the first key, just as each key writes
    // one for the next.
    out.append(kFileHeader).append("\n\n");
    std::string path(kCurrentUserName);
    AppendKey(out, path, hive.currentUser, true);
    path = kClassesRootName;
    AppendKey(out, path, hive.classesRoot, true);
    AppendNotes(out, hive.notesAfter);
    return out;
}

RegistryKeyNode* FindRegistryKey(RegistryKeyNode& root, std::string_view path) {
    // Dropping const is sound because root came in as non-const.
    return const_cast<RegistryKeyNode*>(
        FindRegistryKey(static_cast<const RegistryKeyNode&>(root), path));
}

const RegistryKeyNode* FindRegistryKey(const RegistryKeyNode& root, std::string_view path) {
    const RegistryKeyNode* node = &root;
    // An empty path returns root itself. For "A\B" the first round finds A and leaves "B"; a
    // missing component sets node to null and ends the loop.
    while (node && !path.empty()) {
        const std::size_t slash = path.find('\\');
        const std::string_view name = path.substr(0, slash);
        const auto& kids = node->subkeys;
        // Searches one by one, so it also finds keys in a tree whose children are not in sorted
        // order.
        const auto it = std::find_if(kids.begin(), kids.end(), [&](const RegistryKeyNode& k) {
            return RegistryNameEqual(k.name, name);
        });
        node = it == kids.end() ? nullptr : &*it;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return node;
}

RegistryValue* FindRegistryValue(RegistryKeyNode& key, std::string_view name) {
    return const_cast<RegistryValue*>(
        FindRegistryValue(static_cast<const RegistryKeyNode&>(key), name));
}

const RegistryValue* FindRegistryValue(const RegistryKeyNode& key, std::string_view name) {
    // Values stand in the order they were set, not sorted, so the search is linear. The pointer
    // returned goes stale once key.values grows or loses an entry.
    const auto it = std::find_if(key.values.begin(), key.values.end(), [&](const RegistryValue& v) {
        return RegistryNameEqual(v.name, name);
    });
    return it == key.values.end() ? nullptr : &*it;
}

}  // namespace fillora
