// The settings file: an unreadable one is kept beside it before the first change replaces it.

#include "daemon/settings/DaemonSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/daemon/DaemonProcess.h"

namespace {

using namespace orvane::daemon;
using orvane::daemon::testing::TempFolder;

// Binary mode keeps the bytes as they are, so a copy can be compared exactly. A file that cannot
// be opened reads as an empty string.
std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream closes at the end of the statement, so the whole text is in the file before
// a test loads it.
void write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The cases share one folder, so from the second on a copy from the case before already lies there
// and must be overwritten.
TEST(SettingsFile, AnUnreadableFileIsKeptBesideItBeforeItIsFirstReplaced) {
    TempFolder folder;
    const auto path = folder.path() / "settings.json";
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"not JSON", "{\"frameRateHz\": 30, oops"},
        {"not an object", "[30]"},
        {"a member of the wrong type", R"({"frameRateHz":"fast","atemHost":"10.0.0.9"})"},
        {"nested too deeply", std::string(300, '[') + std::string(300, ']')},
    };
    for (const Case& c : cases) {
        write(path, c.text);
        SettingsFile file(path);
        std::string warning;
        // One bad member discards the whole file: the third case has a well-formed atemHost, yet
        // load gives plain defaults.
        EXPECT_EQ(file.load(&warning), DaemonSettings{}) << c.name;
        EXPECT_FALSE(warning.empty()) << c.name;
        EXPECT_EQ(file.keptPath(), folder.path() / "settings.json.unreadable");

        ASSERT_TRUE(file.save({25, ""})) << c.name;
        EXPECT_EQ(read(file.keptPath()), c.text) << c.name << ": the newer unreadable file replaces the older copy";
        ASSERT_TRUE(file.save({30, ""})) << c.name;
        EXPECT_EQ(read(file.keptPath()), c.text) << c.name << ": a readable file never replaces the copy";
        // The empty host is left out of the written file.
        EXPECT_EQ(read(path), "{\n  \"frameRateHz\": 30\n}\n") << c.name;
    }

    // A readable file at start leaves the copy of an earlier one alone.
    SettingsFile readable(path);
    // The last save in the loop left a readable file with 30 here, beside the copy of the fourth
    // case.
    std::string warning;
    EXPECT_EQ(readable.load(&warning).frameRateHz, 30);
    ASSERT_TRUE(readable.save({40, ""}));
    EXPECT_EQ(read(readable.keptPath()), cases[3].text);
}

// With no file, load gives defaults without a warning, and the save that follows creates no copy.
TEST(SettingsFile, AMissingFileIsNoReasonForACopy) {
    TempFolder folder;
    SettingsFile file(folder.path() / "settings.json");
    std::string warning;
    EXPECT_EQ(file.load(&warning), DaemonSettings{});
    EXPECT_TRUE(warning.empty());
    ASSERT_TRUE(file.save({25, ""}));
    EXPECT_FALSE(std::filesystem::exists(file.keptPath()));
}

}  // namespace
