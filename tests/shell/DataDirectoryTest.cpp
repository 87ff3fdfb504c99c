/*
 * Runs createDataDirectoryAt on real folders, mostly below a QTemporaryDir made for each test, and
 * checks the path it answers or the full error text. Some tests take write permission away from
 * folders, so TearDown gives it back before the temporary folder is removed. The case that expects
 * a permission error is added only if access() shows that the current user is really refused.
 */
#include "shell/DataDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace orvane::shell {
namespace {

namespace fs = std::filesystem;

struct DataDirectoryFixture : ::testing::Test {
    QTemporaryDir temp;
    QString at(const QString& name) const { return QDir(temp.path()).filePath(name); }
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }
    void TearDown() override {
        // Leave every folder writable again, so the temporary folder can be removed.
        for (const auto& entry : fs::recursive_directory_iterator(temp.path().toStdString()))
            if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_all);
    }
};

TEST_F(DataDirectoryFixture, AMissingFolderIsCreatedWithItsParents) {
    const auto made = createDataDirectoryAt(at("a/b/app.orvane.desktop"));
    ASSERT_TRUE(made.ok()) << made.error();
    EXPECT_EQ(*made, at("a/b/app.orvane.desktop"));
    EXPECT_TRUE(QFileInfo(*made).isDir());
    EXPECT_TRUE(createDataDirectoryAt(*made).ok()) << "an existing folder is fine";
}

TEST_F(DataDirectoryFixture, AnExistingFolderThatIsNotWritableIsTakenAsItIs) {
    QStringList folders;
    ASSERT_TRUE(QDir().mkpath(at("read-only")));
    // Read and execute without write: the folder can be listed and entered, but takes no new
    // entries.
    fs::permissions(at("read-only").toStdString(), fs::perms::owner_read | fs::perms::owner_exec);
    folders << at("read-only");
    // Root may write to any folder of its own, but no one to this one.
    if (::access("/proc/sys", W_OK) != 0) folders << QStringLiteral("/proc/sys");
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        const auto made = createDataDirectoryAt(folder);
        // Success means that the folder exists, not that it can be written to. A later write can
        // still fail.
        ASSERT_TRUE(made.ok()) << made.error();
        EXPECT_EQ(*made, folder);
    }
}

TEST_F(DataDirectoryFixture, AFolderThatCannotBeCreatedGivesTheSystemsReason) {
    // A plain file takes the place where a folder is wanted.
    QFile file(at("in-the-way"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QDir().mkpath(at("locked")));
    fs::permissions(at("locked").toStdString(), fs::perms::owner_read | fs::perms::owner_exec);

    struct Case {
        QString path;
        std::string reason;
    };
    // The first path is the file itself, the second passes through it. Both give the same reason,
    // although only the second has a missing last part.
    std::vector<Case> cases = {
        {at("in-the-way"), "Not a directory"},
        {at("in-the-way/app.orvane.desktop"), "Not a directory"},
    };
    // Root is refused nothing by a folder's permissions.
    if (::access(at("locked").toLocal8Bit().constData(), W_OK) != 0)
        cases.push_back({at("locked/app.orvane.desktop"), "Permission denied"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto made = createDataDirectoryAt(c.path);
        ASSERT_FALSE(made.ok());
        // The message names the path that was asked for, even where a parent is what failed.
        EXPECT_EQ(made.error(), "Cannot create the application data directory " + c.path.toStdString() + ": " + c.reason);
    }
}

}  // namespace
}  // namespace orvane::shell
