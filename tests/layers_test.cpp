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

}  // namespace
