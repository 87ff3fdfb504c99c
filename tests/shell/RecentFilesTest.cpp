#include "shell/RecentFiles.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace orvane::shell {
namespace {

namespace fs = std::filesystem;
using List = std::vector<std::string>;

TEST(RecentFiles, LoadsOnlyAnArrayOfStrings) {
    const fs::path dir = fs::temp_directory_path() / ("orvane-recent-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        const char* name;
        std::string content;
        List want;
    };
    const Case cases[] = {
        {"list kept as read, duplicates and all", "[\n  \"/a.orvane\",\n  \"/b.orvane\",\n  \"/a.orvane\"\n]",
         {"/a.orvane", "/b.orvane", "/a.orvane"}},
        {"empty array", "[]", {}},
        {"more than ten are not cut", R"(["1","2","3","4","5","6","7","8","9","10","11"])",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
        {"non-ASCII path", "[\"/Shows/Bühne – 1.orvane\"]", {"/Shows/Bühne – 1.orvane"}},
        {"not JSON", "[\"/a.orvane\"", {}},
        {"an object", R"({"files": ["/a.orvane"]})", {}},
        {"one entry not a string", R"(["/a.orvane", 3])", {}},
        {"not UTF-8", "[\"/a\xff.orvane\"]", {}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "recent-files.json";
        std::ofstream(file, std::ios::binary) << c.content;
        EXPECT_EQ(loadRecentFiles(file), c.want);
    }
    EXPECT_EQ(loadRecentFiles(dir / "missing.json"), List{});
    EXPECT_EQ(loadRecentFiles(dir), List{});  // a folder cannot be read as the list
    fs::remove_all(dir);
}

}  // namespace
}  // namespace orvane::shell
