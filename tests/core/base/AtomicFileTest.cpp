/*
 * Checks writeFileAtomically on a real file system: the contents after creating and replacing a
 * file, no temporary file left behind, and, for three ways of failing, the system's reason in the
 * error and the existing file untouched. The fixture gives each test a new folder of its own, so
 * the tests share no state.
 */
#include "core/base/AtomicFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace orvane {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class AtomicFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so it needs a writable string, and folder_ is taken
        // from it only afterwards.
        std::string pattern = (fs::temp_directory_path() / "orvane-atomic-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // The read-only test takes the write permission away, and without it the folder's entries
        // could not be removed. Errors go to ec, so clean-up does not throw.
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(folder_, ec);
    }
    fs::path folder_;
};

TEST_F(AtomicFile, WritesANewFileAndReplacesAnOldOneLeavingNoTemporaryFile) {
    const fs::path path = folder_ / "show.orvane";
    ASSERT_TRUE(writeFileAtomically(path, "first"));
    EXPECT_EQ(contents(path), "first");
    ASSERT_TRUE(writeFileAtomically(path, "second, longer than the first"));
    EXPECT_EQ(contents(path), "second, longer than the first");
    // An empty text is a valid content: it must empty the file, not be skipped.
    ASSERT_TRUE(writeFileAtomically(path, ""));
    EXPECT_EQ(contents(path), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(AtomicFile, AFailedWriteKeepsTheOldFileAndNamesTheSystemsReason) {
    const fs::path path = folder_ / "show.orvane";
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    // The temporary file's place is taken by a folder, so it cannot be opened even by root.
    fs::create_directory(path.string() + ".tmp");
    const Result<void> written = writeFileAtomically(path, "new");
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().find(path.string() + ".tmp"), std::string::npos) << written.error();
    EXPECT_NE(written.error().find("Is a directory"), std::string::npos) << written.error();
    EXPECT_EQ(contents(path), "old");
}

TEST_F(AtomicFile, APathThatCannotBeCreatedIsReported) {
    const fs::path blocker = folder_ / "plain-file";
    ASSERT_TRUE(writeFileAtomically(blocker, "x"));
    // The path runs through a plain file as if it were a folder, so the system refuses it whatever
    // the user's rights.
    const Result<void> written = writeFileAtomically(blocker / "sub" / "show.orvane", "new");
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().find("Not a directory"), std::string::npos) << written.error();
    EXPECT_EQ(contents(blocker), "x");
}

TEST_F(AtomicFile, AReadOnlyFolderReportsTheFailureAndKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    const fs::path path = folder_ / "show.orvane";
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    // Only the write bits go, so the old file can still be read below. The file itself stays
    // writable: it is making a new entry in the folder that fails.
    fs::permissions(folder_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const Result<void> written = writeFileAtomically(path, "new");
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().find("Permission denied"), std::string::npos) << written.error();
    EXPECT_EQ(contents(path), "old");
}

}  // namespace
}  // namespace orvane
