// Dependencies point downwards only: a file may include from its own library directory and from
// those listed before it in VORLANE_DIRS, never from one listed after it or from tests, benchmarks
// or a path in no listed directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> layer_order() {
    std::vector<std::string> dirs;
    std::stringstream list(VORLANE_LAYER_ORDER);
    for (std::string dir; std::getline(list, dir, ',');) {
        dirs.push_back(dir);
    }
    return dirs;
}

// The layer of a path from the repository root: the index of the longest listed directory
// holding it.
std::optional<std::size_t> layer_of(const std::vector<std::string>& order,
                                    const std::string& path) {
    std::optional<std::size_t> layer;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::string& dir = order[i];
        if (path.starts_with(dir + "/") && (!layer || dir.size() > order[*layer].size())) {
            layer = i;
        }
    }
    return layer;
}

bool is_source(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".hpp" || ext == ".cpp" || ext == ".h";
}

// The path of a quoted include line, else none.
std::optional<std::string> quoted_include(const std::string& line) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') {
        return std::nullopt;
    }
    i = line.find_first_not_of(" \t", i + 1);
    constexpr std::string_view word = "include";
    if (i == std::string::npos || line.compare(i, word.size(), word) != 0) {
        return std::nullopt;
    }
    i = line.find_first_not_of(" \t", i + word.size());
    if (i == std::string::npos || line[i] != '"') {
        return std::nullopt;
    }
    const std::size_t end = line.find('"', i + 1);
    if (end == std::string::npos) {
        return std::nullopt;
    }
    return line.substr(i + 1, end - i - 1);
}

// Every quoted include of the listed directories' files that reaches upwards, as
// "file -> include".
std::vector<std::string> upward_includes(const fs::path& root,
                                         const std::vector<std::string>& order) {
    std::vector<std::string> violations;
    for (const std::string& dir : order) {
        for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
            if (!entry.is_regular_file() || !is_source(entry.path())) {
                continue;
            }
            const std::string file = fs::relative(entry.path(), root).string();
            const std::size_t own = *layer_of(order, file);
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                const std::optional<std::string> include = quoted_include(line);
                if (!include) {
                    continue;
                }
                const std::string& target = *include;
                if (!fs::exists(root / target)) {
                    continue; // a sibling or generated header, not a path from the root
                }
                const auto layer = layer_of(order, target);
                if (!layer || *layer > own) {
                    violations.push_back(file + " -> " + target);
                }
            }
        }
    }
    return violations;
}

TEST(Layers, NoIncludeReachesAHigherLayer) {
    const std::vector<std::string> order = layer_order();
    ASSERT_FALSE(order.empty());
    std::string report;
    for (const std::string& v : upward_includes(VORLANE_SOURCE_ROOT, order)) {
        report += v + "\n";
    }
    EXPECT_TRUE(report.empty()) << "includes against the layer order of VORLANE_DIRS:\n" << report;
}

} // namespace
