// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/csv_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "fileio/file_io.h"
#include "logdata/split_path.h"
#include "stats/day_number.h"
#include "viewmodel/fixed_text.h"
#include "viewmodel/load_log.h"
#include "viewmodel/row_allocator.h"

namespace fillora {

namespace {

constexpr std::size_t kMaxPieceBytes = 255;

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// A section's text: a million rows are tens of megabytes, fetched as the
// list's rows are (viewmodel/row_allocator.h).
using SectionText = std::basic_string<char, std::char_traits<char>, RowAllocator<char>>;

void AppendPiece(SectionText& out, std::string_view piece) {
    const std::string cut = CutUtf8(piece, kMaxPieceBytes);
    out.append(cut.data(), cut.size());
}

std::string NameWithoutControls(std::string_view name) {
    std::string clean(name);
    for (char& c : clean) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = ' ';
    }
    return clean;
}

}  // namespace

std::string CutUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    std::size_t cut = maxBytes;
    // Step back over the continuation bytes of a character that would be split.
    while (cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut]))) --cut;
    return std::string(text.substr(0, cut));
}

namespace {

// The titles' line, each cut as a piece.
void AppendTitles(SectionText& out, const LogView& view) {
    for (int column = 0; column < kListColumns; ++column) {
        AppendPiece(out, ColumnTitle(view, column));
        out += column + 1 < kListColumns ? "," : "\r\n";
    }
}

// Room for a row's cells but a locale's date: four numbers and the marks.
constexpr std::size_t kRowRoom = 4 * kFixedTextRoom + 16;

SectionText MakeSection(const LogView& view, std::string_view name) {
    SectionText out;
    AppendPiece(out, "\r\n=========== ");
    AppendPiece(out, NameWithoutControls(name));
    AppendPiece(out, " ===========\r\n");
    AppendTitles(out, view);
    // The rows written in place, no string per cell: a row takes some 40
    // bytes, and the text grows by doubling where that guess falls short.
    std::size_t used = out.size();
    out.reserve(used + view.rows.size() * 48 + kRowRoom);
    std::string date;
    for (const ListRow& row : view.rows) {
        if (view.formatDate) {
            date.clear();
            AppendCellText(date, view, row, 0);
            out.resize(used);
            AppendPiece(out, date);
            used = out.size();
        }
        if (out.size() < used + kRowRoom) out.resize(std::max(2 * out.size(), used + kRowRoom));
        char* const begin = out.data();
        char* at = begin + used;
        if (!view.formatDate && IsValidCalendarDate(row.year, row.month, row.day))
            at = WriteIsoCalendarDate(at, row.year, row.month, row.day);
        for (int column = 1; column < kListColumns; ++column) {
            *at++ = ',';
            // Numbers are ASCII: a piece of 255 bytes is cut anywhere.
            char* const cell = at;
            at = WriteNumberCell(at, view, row, column);
            if (at - cell > static_cast<std::ptrdiff_t>(kMaxPieceBytes)) at = cell + kMaxPieceBytes;
        }
        *at++ = '\r';
        *at++ = '\n';
        used = static_cast<std::size_t>(at - begin);
    }
    out.resize(used);
    return out;
}

}  // namespace

std::string FormatCsvSection(const LogView& view, std::string_view name) {
    const SectionText section = MakeSection(view, name);
    return std::string(section.data(), section.size());
}

namespace {

ExportStatus Failed(ExportError error, int sysError = 0) {
    return {error, sysError};
}

// The CSV opened for appending, never through a symbolic link (O_NOFOLLOW,
// and O_EXCL when it is made) and never waiting on a FIFO; *created tells
// whether this call made the file. Invalid with *status set when it cannot be had.
fileio::UniqueFd OpenCsv(const std::string& path, bool* created, ExportStatus* status) {
    fileio::FileError error;
    struct stat info {};
    fileio::UniqueFd fd = fileio::OpenOrCreateRegularAt(
        AT_FDCWD, path, O_WRONLY | O_APPEND | O_NOFOLLOW, 0666, created, &error, &info);
    if (!fd.valid()) {
        switch (error.kind) {
            case fileio::FileErrorKind::LinkRefused:
                *status = Failed(ExportError::SymbolicLink);
                break;
            case fileio::FileErrorKind::NotAFile:
                *status = Failed(ExportError::NotAFile);
                break;
            default:
                *status = Failed(ExportError::OpenFailed, error.sysError);
        }
        return fd;
    }
    if (info.st_uid != ::geteuid()) {
        // Someone else's file in a shared folder is not ours to add to.
        *status = Failed(ExportError::NotOwned);
        return {};
    }
    if (info.st_nlink != 1) {
        // A second name planted for another file (ours or not): an append
        // through it would change that file as well.
        *status = Failed(ExportError::HardLinked);
        return {};
    }
    return fd;
}

// Removes the file this export created, unless another program has put a
// different file in its place meanwhile.
void RemoveCreated(const std::string& path, int fd) {
    struct stat ours {
    }, there{};
    if (::fstat(fd, &ours) == 0 && ::lstat(path.c_str(), &there) == 0 &&
        ours.st_dev == there.st_dev && ours.st_ino == there.st_ino)
        ::unlink(path.c_str());
}

void SyncFolderOf(const std::string& path) {
    std::string folder;
    if (!SplitPath(path, &folder, nullptr, nullptr) || folder.empty()) return;
    fileio::SyncFolder(folder);
}

ExportStatus AppendSection(const LogView& view, const std::string& logPath,
                           const std::string& path) {
    // The whole section is put together before the file is touched, so running
    // out of memory leaves the file as it was.
    SectionText section;
    try {
        section = MakeSection(view, LogCaption(logPath));
    } catch (const std::bad_alloc&) {
        return Failed(ExportError::OutOfMemory);
    }
    bool created = false;
    ExportStatus status;
    fileio::UniqueFd csv = OpenCsv(path, &created, &status);
    if (!csv.valid()) return status;
    const int fd = csv.get();
    const off_t start = ::lseek(fd, 0, SEEK_END);
    if (start < 0 || !fileio::WriteAll(fd, section.data(), section.size()) || !fileio::SyncFile(fd))
        status = Failed(ExportError::WriteFailed, errno);
    if (!status.ok()) {
        // A failed export leaves nothing it made: a file it created goes, a
        // section cut short is taken back so the file keeps only whole ones.
        if (created) {
            RemoveCreated(path, fd);
        } else if (start >= 0 && ::ftruncate(fd, start) != 0) {
            // Not even the cut worked: the file ends in part of a section,
            // and the failure told is the write's, which caused it.
        }
    }
    if (!csv.Close() && status.ok()) status = Failed(ExportError::WriteFailed, errno);
    if (status.ok() && created) SyncFolderOf(path);
    return status;
}

}  // namespace

bool ExportCsv(const LogView& view, const std::string& logPath, std::string* outputPath,
               ExportStatus* status) {
    ExportStatus result;
    std::string folder, name;
    if (logPath.empty() || !SplitPath(logPath, &folder, &name, nullptr)) {
        result = Failed(ExportError::NoLog);
    } else {
        const std::string path = folder + name + ".CSV";
        if (outputPath) *outputPath = path;
        result = AppendSection(view, logPath, path);
    }
    if (status) *status = result;
    return result.ok();
}

}  // namespace fillora
