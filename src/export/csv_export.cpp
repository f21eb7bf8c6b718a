#include "export/csv_export.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "logdata/split_path.h"
#include "viewmodel/load_log.h"

namespace fillora {

namespace {

constexpr std::size_t kMaxPieceBytes = 255;

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

void AppendPiece(std::string& out, std::string_view piece) {
    out += CutUtf8(piece, kMaxPieceBytes);
}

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

CsvSheet SheetFromView(const LogView& view) {
    CsvSheet sheet;
    for (int column = 0; column < kListColumns; ++column)
        sheet.titles.push_back(ColumnTitle(view, column));
    sheet.rows.reserve(view.rows.size());
    for (const ListRow& row : view.rows) {
        auto& cells = sheet.rows.emplace_back();
        for (int column = 0; column < kListColumns; ++column)
            cells.push_back(CellText(view, row, column));
    }
    return sheet;
}

namespace {

// The pieces of one line, "," between them and "\r\n" after the last.
void AppendLine(std::string& out, const std::vector<std::string>& pieces) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        AppendPiece(out, pieces[i]);
        out += i + 1 < pieces.size() ? "," : "\r\n";
    }
}

}  // namespace

std::string FormatCsvSection(const CsvSheet& sheet, std::string_view name) {
    std::string out;
    AppendPiece(out, "\r\n=========== ");
    AppendPiece(out, NameWithoutControls(name));
    AppendPiece(out, " ===========\r\n");
    AppendLine(out, sheet.titles);
    for (const auto& row : sheet.rows) AppendLine(out, row);
    return out;
}

bool ExportCsv(const CsvSheet& sheet, const std::string& logPath, std::string* outputPath) {
    std::string folder, name;
    if (logPath.empty() || !SplitPath(logPath, &folder, &name, nullptr)) return false;
    const std::string path = folder + name + ".CSV";
    if (outputPath) *outputPath = path;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const off_t start = lseek(fd, 0, SEEK_END);
    bool written =
        start >= 0 && WriteAll(fd, FormatCsvSection(sheet, LogCaption(logPath))) && fsync(fd) == 0;
    // A half-written section is taken back so the file keeps only whole ones.
    if (!written && start >= 0 && ftruncate(fd, start) != 0) written = false;
    return close(fd) == 0 && written;
}

}  // namespace fillora
