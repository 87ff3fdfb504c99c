/*
 * Checks which folder defaultDataFolder picks, feeding it variables through a lookup function so
 * that the real environment plays no part. The expected paths depend on the platform, so each has
 * its own table.
 */
#include "core/base/DataFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace orvane {
namespace {

struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::string folder;
};

TEST(DataFolder, DaemonWithoutVariablesUsesTheProgramsFolder) {
#ifdef __APPLE__
    const Case cases[] = {
        {"home", {{"HOME", "/Users/op"}}, "/Users/op/Library/Application Support/app.orvane.desktop"},
        {"no home", {}, "app.orvane.desktop"},
    };
#else
    // An absolute XDG_DATA_HOME wins over HOME, and a relative one is passed over. Without HOME
    // the result is the bare folder name, a relative path.
    const Case cases[] = {
        {"home", {{"HOME", "/home/op"}}, "/home/op/.local/share/app.orvane.desktop"},
        {"xdg data home", {{"HOME", "/home/op"}, {"XDG_DATA_HOME", "/data"}}, "/data/app.orvane.desktop"},
        {"relative xdg ignored", {{"HOME", "/home/op"}, {"XDG_DATA_HOME", "rel"}},
         "/home/op/.local/share/app.orvane.desktop"},
        {"no home", {}, "app.orvane.desktop"},
    };
#endif
    for (const Case& c : cases) {
        // Answers null for an unset variable, as getenv does.
        const auto reader = [&c](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(defaultDataFolder(reader), c.folder) << c.name;
    }
}

}  // namespace
}  // namespace orvane
