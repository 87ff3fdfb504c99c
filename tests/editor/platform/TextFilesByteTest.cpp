// The file service's byte reads and piecewise writes: the same refusals as the text calls,
// and a write that fails or stops part way leaves the old file as it was.

#include "editor/platform/QtServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <string>

#include <sys/resource.h>

namespace orvane::platform {
namespace {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(TextFileBytes, ReadingBytesRefusesWhatReadingTextRefuses) {
    QTemporaryDir dir;
    DiskTextFiles files;
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* expected;  // the bytes read, or nothing when refused
    };
    const Case cases[] = {
        {"plain.orvane", "{\"name\": \"Kamera S\xc3\xbc\x64\"}", "{\"name\": \"Kamera S\xc3\xbc\x64\"}"},
        {"marked.json", "\xef\xbb\xbf{}", "{}"},
        {"latin1.orvane", "{\"name\": \"Kamera S\xfc\x64\"}", nullptr},
        {"cut.json", "{\"name\": \"\xe2\x80\"}", nullptr},
        {"overlong.json", "\xc0\xaf", nullptr},
        {"surrogate.json", "\xed\xa0\x80", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        writeBytes(path, c.bytes);
        const auto bytes = files.readUtf8(path);
        if (c.expected) {
            ASSERT_TRUE(bytes.ok()) << bytes.error();
            EXPECT_EQ(*bytes, QByteArray(c.expected));
            EXPECT_EQ(QString::fromUtf8(*bytes), *files.readText(path));
        } else {
            ASSERT_FALSE(bytes.ok());
            EXPECT_EQ(bytes.error(), std::string(c.name) + " is not UTF-8 text");
        }
    }
    EXPECT_FALSE(files.readUtf8(dir.filePath("missing")).ok());
}

TEST(TextFileBytes, AFileLargerThanAnyShowIsRefusedUnread) {
    QTemporaryDir dir;
    DiskTextFiles files;
    const QString path = dir.filePath("recording.json");
    // Sparse: it takes no room on the disk, and reading it would take 512 MB of memory.
    writeBytes(path, "{}");
    ASSERT_TRUE(QFile::resize(path, DiskTextFiles::kMaxReadBytes + 1));
    const std::string expected = "recording.json is too large to open (at most 512 MB)";
    const auto bytes = files.readUtf8(path);
    ASSERT_FALSE(bytes.ok());
    EXPECT_EQ(bytes.error(), expected);
    const auto text = files.readText(path);
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error(), expected);
}

// Hands out `count` pieces of `piece`; stops after `stopAfter` pieces when given.
TextFiles::Producer pieces(const std::string& piece, int count, int stopAfter = -1) {
    return [=](const auto& put) {
        for (int i = 0; i < count; ++i) {
            if (i == stopAfter || !put(piece)) return false;
        }
        return true;
    };
}

TEST(TextFileBytes, APiecewiseWriteIsWholeOrLeavesTheOldFile) {
    QTemporaryDir dir;
    DiskTextFiles files;
    const QString path = dir.filePath("show.orvane");
    writeBytes(path, "old show");
    const std::string piece(100 * 1024, 'x');

    // Many blocks' worth, written whole.
    ASSERT_TRUE(files.writeProduced(path, pieces(piece, 30)).ok());
    EXPECT_EQ(fileBytes(path), QByteArray(30 * 100 * 1024, 'x'));

    // A producer that gives up part way, after a block has gone to the temporary file.
    writeBytes(path, "old show");
    EXPECT_FALSE(files.writeProduced(path, pieces(piece, 30, 15)).ok());
    EXPECT_EQ(fileBytes(path), "old show");

    // A disk that fills up after the first block: the file size limit stands in for it.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 1536 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto written = files.writeProduced(path, pieces(piece, 30));
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(written.ok());
    EXPECT_EQ(fileBytes(path), "old show");

    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("show.orvane")})
        << "no temporary file is left behind";
    EXPECT_FALSE(files.writeProduced(dir.filePath("no/such/folder/file"), pieces("x", 1)).ok());
}

}  // namespace
}  // namespace orvane::platform
