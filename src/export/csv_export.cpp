#include "export/csv_export.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "logdata/split_path.h"
#include "stats/load_log.h"

namespace fillora {

namespace {

constexpr std::size_t kMaxPieceBytes = 255;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

void AppendPiece(std::string& out, std::string_view piece) { out += CutUtf8(piece, kMaxPieceBytes); }

std::string NameWithoutControls(std::string_view name) {
    std::string clean(name);
    for (char& c : clean) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = ' ';
    }
    return clean;
}

// Writes all of `text`; false on the first failed write.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

std::string CutUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    std::size_t cut = maxBytes;
    // Step back over the continuation bytes of a character that would be split.
    while (cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut]))) --cut;
    return std::string(text.substr(0, cut));
}

std::string FormatCsvSection(const LogView& view, std::string_view name) {
    std::string out;
    AppendPiece(out, "\r\n=========== ");
    AppendPiece(out, NameWithoutControls(name));
    AppendPiece(out, " ===========\r\n");
    for (int column = 0; column < kListColumns; ++column) {
        AppendPiece(out, ColumnTitle(view, column));
        out += column + 1 < kListColumns ? "," : "\r\n";
    }
    for (const ListRow& row : view.rows) {
        for (int column = 0; column < kListColumns; ++column) {
            AppendPiece(out, CellText(view, row, column));
            out += column + 1 < kListColumns ? "," : "\r\n";
        }
    }
    return out;
}

bool ExportCsv(const LogView& view, const std::string& logPath, std::string* outputPath) {
    std::string folder, name;
    if (logPath.empty() || !SplitPath(logPath, &folder, &name, nullptr)) return false;
    const std::string path = folder + name + ".CSV";
    if (outputPath) *outputPath = path;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const off_t start = lseek(fd, 0, SEEK_END);
    bool written =
        start >= 0 && WriteAll(fd, FormatCsvSection(view, LogCaption(logPath))) && fsync(fd) == 0;
    // A half-written section is taken back so the file keeps only whole ones.
    if (!written && start >= 0 && ftruncate(fd, start) != 0) written = false;
    return close(fd) == 0 && written;
}

}  // namespace fillora
