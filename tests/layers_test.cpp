// SPDX-License-Identifier: GPL-3.0-or-later
//
// The layers of src/ as its includes show them: nothing includes the
// composition in app/, the shell uses no feature's windows, and a feature
// folder reaches into another only for its pure part (the main screen may
// also hold the graph widget and the report view).
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(FILLORA_SOURCE_DIR) / "src";
const std::set<std::string> kFeatures = {"mainscreen", "dialogs", "graph",  "settings", "chooser",
                                         "export",     "about",   "import", "report"};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first folder of a path under src/ ("mainscreen" for "mainscreen/main_screen.h").
std::string FolderOf(const std::string& path) {
    return path.substr(0, path.find('/'));
}

// A header on the Qt side: it or the source beside it includes or names a Qt class.
bool IsQtSide(const std::string& header) {
    static const std::regex qt(R"(#include <Q|\bclass Q[A-Z]\w*;)");
    const fs::path path = kSource / header;
    fs::path source = path;
    source.replace_extension(".cpp");
    return std::regex_search(ReadText(path), qt) ||
           (fs::exists(source) && std::regex_search(ReadText(source), qt));
}

struct Include {
    std::string file;    // the including file, relative to src/
    std::string header;  // what it includes, relative to src/
};

std::vector<Include> ProjectIncludes() {
    static const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(kSource)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        const std::string file = fs::relative(entry.path(), kSource).generic_string();
        std::istringstream lines(ReadText(entry.path()));
        std::smatch match;
        for (std::string line; std::getline(lines, line);)
            if (std::regex_search(line, match, include) && fs::exists(kSource / match[1].str()))
                found.push_back({file, match[1].str()});
    }
    return found;
}

TEST(Layers, nothingBelowAppIncludesItAndFeaturesUseOnlyEachOthersPureParts) {
    const std::vector<Include> includes = ProjectIncludes();
    ASSERT_GT(includes.size(), 100u) << "no sources under " << kSource;
    for (const Include& in : includes) {
        const std::string from = FolderOf(in.file);
        const std::string to = FolderOf(in.header);
        if (from == to) continue;
        EXPECT_NE(to, "app") << in.file << " includes " << in.header;
        const bool feature = kFeatures.count(to) != 0;
        if (from == "app" || !feature || !IsQtSide(in.header)) continue;
        if (from == "mainscreen" &&
            (in.header == "graph/economy_graph.h" || in.header == "report/report_view.h"))
            continue;
        ADD_FAILURE() << in.file << " reaches into another feature's windows: " << in.header;
    }
}

// The core's own order, bottom up: a folder may include those of a lower
// rank, never one of its own rank (they stand beside each other) nor a higher
// one. The file I/O is at the bottom; the log format and the platform's
// services (the registry, the locale dates, the desktop files) beside each
// other above it; the economy arithmetic and the settings record above those;
// the main screen as data above them; the import and the export on top, both
// using it. Below the import and the export, the core includes nothing
// outside this table (no shell, no feature, no window).
const std::map<std::string, int> kCoreRanks = {
    {"fileio", 0},      {"logdata", 1},   {"platform", 1}, {"stats", 2},
    {"appsettings", 2}, {"viewmodel", 3}, {"import", 4},   {"export", 4},
};
constexpr int kTopOfPureCore = 3;

// Why `file` may not include `header` under the core's order; nothing when it may.
std::optional<std::string> CoreOrderFault(const std::string& file, const std::string& header) {
    const std::string from = FolderOf(file);
    const std::string to = FolderOf(header);
    if (from == to) return std::nullopt;
    const auto fromRank = kCoreRanks.find(from);
    if (fromRank == kCoreRanks.end()) return std::nullopt;  // above the core
    const auto toRank = kCoreRanks.find(to);
    if (toRank == kCoreRanks.end()) {
        if (fromRank->second > kTopOfPureCore) return std::nullopt;  // import, export: features too
        return file + " (core) reaches out of the core: " + header;
    }
    if (toRank->second > fromRank->second)
        return file + " reaches up from " + from + " to " + to + ": " + header;
    if (toRank->second == fromRank->second)
        return file + " reaches across from " + from + " to " + to +
               ", which stand beside it: " + header;
    return std::nullopt;
}

TEST(Layers, theCoreCheckCatchesEveryWayOfReachingOutOfOrder) {
    struct Case {
        const char* file;
        const char* header;
        bool fault;
    };
    const Case cases[] = {
        {"stats/economy_accumulator.h", "logdata/fill_up_record.h", false},
        {"viewmodel/load_log.cpp", "stats/economy_accumulator.h", false},
        {"logdata/log_store.cpp", "fileio/file_io.h", false},
        {"import/import_plan.cpp", "viewmodel/log_view.h", false},
        {"import/import_dialog.cpp", "shell/message_box.h", false},
        {"mainscreen/main_screen.cpp", "viewmodel/log_view.h", false},
        {"logdata/log_store.cpp", "logdata/units.h", false},
        {"stats/economy_accumulator.cpp", "viewmodel/log_view.h", true},  // up
        {"logdata/log_reader.cpp", "stats/day_number.h", true},           // up
        {"fileio/file_io.cpp", "logdata/log_store.h", true},              // up from the bottom
        {"platform/registry.cpp", "logdata/log_store.h", true},           // across
        {"logdata/open_log.cpp", "platform/registry.h", true},            // across
        {"export/csv_export.cpp", "import/import_plan.h", true},          // across
        {"viewmodel/log_view.cpp", "import/import_rows.h", true},         // up
        {"viewmodel/load_log.cpp", "shell/message_box.h", true},          // out of the core
        {"stats/day_number.cpp", "mainscreen/main_screen.h", true},       // out of the core
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoreOrderFault(c.file, c.header).has_value(), c.fault)
            << c.file << " -> " << c.header;
}

TEST(Layers, theCoreKeepsItsOwnOrder) {
    const std::vector<Include> includes = ProjectIncludes();
    ASSERT_GT(includes.size(), 100u) << "no sources under " << kSource;
    for (const auto& [folder, rank] : kCoreRanks)
        EXPECT_TRUE(fs::is_directory(kSource / folder)) << folder << " is gone: update the ranks";
    for (const Include& in : includes)
        if (const std::optional<std::string> fault = CoreOrderFault(in.file, in.header))
            ADD_FAILURE() << *fault;
}

}  // namespace
