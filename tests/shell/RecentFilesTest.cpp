/*
 * Covers the recent-files list from file to memory and back. loadRecentFiles reads a JSON array of
 * strings or gives an empty list, recentFilesText lays out the text to be written, and
 * RecentFilesState holds the list, writes it on record and then calls the menu callback. The limit
 * of ten belongs to recording, not to loading. A restart is played by building a new state from
 * the file an earlier one wrote.
 */
#include "shell/RecentFiles.h"
#include "shell/ShellState.h"

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iterator>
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
    // One fault empties the whole result: in ["/a.orvane", 3] the good path is not kept either. A
    // caller cannot tell a damaged file from an empty list, since both give {}.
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
        // Opening the stream empties the file left by the previous row. Binary mode writes the
        // bytes as they stand, among them the one that is not valid UTF-8.
        std::ofstream(file, std::ios::binary) << c.content;
        EXPECT_EQ(loadRecentFiles(file), c.want);
    }
    // No file, as on a first start, is an empty list and not an error.
    EXPECT_EQ(loadRecentFiles(dir / "missing.json"), List{});
    EXPECT_EQ(loadRecentFiles(dir), List{});  // a folder cannot be read as the list
    fs::remove_all(dir);
}

// Reads the bytes unchanged, so texts can be compared exactly. A file that cannot be opened gives
// an empty string.
std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(RecentFiles, TextLayoutIsOneStringALineWithNoFinalLineBreak) {
    struct Case {
        const char* name;
        List files;
        std::string want;
    };
    const Case cases[] = {
        {"empty list", {}, "[]"},
        {"one path", {"/a.orvane"}, "[\n  \"/a.orvane\"\n]"},
        {"two paths", {"/a.orvane", "/b.orvane"}, "[\n  \"/a.orvane\",\n  \"/b.orvane\"\n]"},
        {"non-ASCII as it is", {"/Shows/Bühne – 1.orvane"}, "[\n  \"/Shows/Bühne – 1.orvane\"\n]"},
        {"quote, backslash and control characters escaped", {"C:\\a\"b\tc\x01.orvane"},
         "[\n  \"C:\\\\a\\\"b\\tc\\u0001.orvane\"\n]"},
        {"slash not escaped", {"/x/y"}, "[\n  \"/x/y\"\n]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recentFilesText(c.files), c.want);
    }
}

struct RecentFixture : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("orvane-recent-state-" + std::to_string(::getpid()));
    // Built from dir, so it must be declared after it.
    fs::path file = dir / "recent-files.json";
    std::vector<List> menus;  // every list the menu was rebuilt from
    // Handed to record() on each call; the state is not constructed with it.
    RecentFilesState::MenuRebuild rebuild = [this](const List& files) { menus.push_back(files); };

    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override {
        std::error_code ec;
        // Gives the owner full rights back so that the folder can be emptied. The error code keeps
        // a failure here from throwing.
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir);
    }
};

TEST_F(RecentFixture, RecordingMovesToTheFrontKeepsTenAndWritesTheFile) {
    RecentFilesState state(file, {});
    for (int i = 1; i <= 11; ++i) ASSERT_TRUE(state.record("/s/" + std::to_string(i) + ".orvane", rebuild).ok());
    // The 11th pushes out the oldest.
    List want;
    // Newest first, from 11 down to 2; path 1 was the oldest.
    for (int i = 11; i >= 2; --i) want.push_back("/s/" + std::to_string(i) + ".orvane");
    EXPECT_EQ(state.files(), want);
    EXPECT_EQ(loadRecentFiles(file), want);
    // One rebuild for each record, and the last one already got the shortened list.
    EXPECT_EQ(menus.size(), 11u);
    EXPECT_EQ(menus.back(), want);

    // A repeat moves to the front and is held once.
    ASSERT_TRUE(state.record("/s/5.orvane", rebuild).ok());
    const List moved = state.files();
    EXPECT_EQ(moved.front(), "/s/5.orvane");
    EXPECT_EQ(std::count(moved.begin(), moved.end(), "/s/5.orvane"), 1);
    EXPECT_EQ(moved.size(), 10u);
    EXPECT_EQ(readWhole(file), recentFilesText(state.files()));
}

TEST_F(RecentFixture, PathsAreComparedExactly) {
    RecentFilesState state(file, {});
    for (const char* path : {"/s/Show.orvane", "/s/show.orvane", "/s/dir", "/s/dir/", "/s/./dir"})
        ASSERT_TRUE(state.record(path, rebuild).ok());
    // Letter case, a final slash and "./" each make a different path, since nothing is normalised
    // before comparing. The order is the reverse of recording.
    EXPECT_EQ(state.files(), (List{"/s/./dir", "/s/dir/", "/s/dir", "/s/show.orvane", "/s/Show.orvane"}));
}

TEST_F(RecentFixture, AHandWrittenLongListStaysUntilTheNextRecord) {
    List twelve;
    for (int i = 0; i < 12; ++i) twelve.push_back("/s/" + std::to_string(i) + ".orvane");
    // The temporary stream closes with this statement, so the load below sees the whole text.
    std::ofstream(file) << recentFilesText(twelve);
    RecentFilesState state(file, loadRecentFiles(file));
    EXPECT_EQ(state.files().size(), 12u);
    EXPECT_EQ(state.entry(11), "/s/11.orvane");
    // Positions count from 0, so 12 is one past the last of twelve entries and gives nothing.
    EXPECT_EQ(state.entry(12), std::nullopt);

    ASSERT_TRUE(state.record("/s/new.orvane", rebuild).ok());
    EXPECT_EQ(loadRecentFiles(file).size(), 10u);
    EXPECT_EQ(state.entry(0), "/s/new.orvane");
    // The new path is followed by 0 to 8, which makes ten; 9, 10 and 11 are cut.
    EXPECT_EQ(state.entry(9), "/s/8.orvane");
}

TEST_F(RecentFixture, AFailedWriteAnswersTheSystemsReasonAndLeavesTheMenu) {
    // A folder where the list file should be cannot be written as a file, even by root.
    fs::create_directories(file);
    RecentFilesState state(file, {"/s/old.orvane"});
    // The list is changed and then written, and the menu comes last, so a failed write ends the
    // call before the rebuild.
    const auto result = state.record("/s/new.orvane", rebuild);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find("Is a directory"), std::string::npos) << result.error();
    EXPECT_NE(result.error().find(file.string()), std::string::npos) << result.error();
    // The list keeps the change; the menu is not rebuilt.
    EXPECT_EQ(state.files(), (List{"/s/new.orvane", "/s/old.orvane"}));
    EXPECT_TRUE(menus.empty());
}

TEST_F(RecentFixture, MostRecentExistingPassesOverWhatIsGone) {
    std::ofstream(dir / "kept.orvane") << "{}";
    std::ofstream(dir / "deleted.orvane") << "{}";
    fs::create_directories(dir / "folder.orvane");
    fs::create_symlink(dir / "kept.orvane", dir / "link.orvane");
    // The target is not created, so this link leads nowhere.
    fs::create_symlink(dir / "nowhere.orvane", dir / "dangling.orvane");
    {
        RecentFilesState state(file, {});
        // The last one recorded stands first, so the list reads deleted, dangling, folder, link,
        // kept.
        for (const char* name : {"kept.orvane", "link.orvane", "folder.orvane", "dangling.orvane", "deleted.orvane"})
            ASSERT_TRUE(state.record((dir / name).string(), rebuild).ok());
        // This file still exists here, and as the newest entry it is the answer.
        EXPECT_EQ(state.mostRecentExisting(), (dir / "deleted.orvane").string());
        fs::remove(dir / "deleted.orvane");
        // Gone during the run: the entry stays in the list.
        EXPECT_EQ(state.files().size(), 5u);
    }
    // The next start passes over the deleted file, the dangling link and the folder, and
    // takes a link to a file.
    RecentFilesState restarted(file, loadRecentFiles(file));
    // Loading does not check whether the paths exist, so the missing ones are still listed.
    EXPECT_EQ(restarted.files().size(), 5u);
    // The answer is the path of the link itself, not of the file it leads to.
    EXPECT_EQ(restarted.mostRecentExisting(), (dir / "link.orvane").string());
    // Removes only the link. Its target stays and is the next answer.
    fs::remove(dir / "link.orvane");
    EXPECT_EQ(restarted.mostRecentExisting(), (dir / "kept.orvane").string());
    fs::remove(dir / "kept.orvane");
    // The folder is still there, but it is not a regular file, so nothing is left to offer.
    EXPECT_EQ(restarted.mostRecentExisting(), std::nullopt);
}

}  // namespace
}  // namespace orvane::shell
