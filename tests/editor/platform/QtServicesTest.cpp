#include "editor/platform/QtServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvane::platform {
namespace {

TEST(QtServices, DownloadsNeverOverwrite) {
    QTemporaryDir dir;
    FolderDownloads downloads(dir.path());
    const auto first = downloads.download("orvane-show.orvane", "one");
    const auto second = downloads.download("orvane-show.orvane", "two");
    ASSERT_TRUE(first.ok()) << first.error();
    ASSERT_TRUE(second.ok()) << second.error();
    EXPECT_EQ(QFileInfo(*first).fileName(), "orvane-show.orvane");
    EXPECT_EQ(QFileInfo(*second).fileName(), "orvane-show (1).orvane");
    DiskTextFiles files;
    EXPECT_EQ(*files.readText(*first), "one");
    EXPECT_EQ(*files.readText(*second), "two");
}

TEST(QtServices, TextFilesRoundTripUtf8AndReportFailures) {
    QTemporaryDir dir;
    DiskTextFiles files;
    const QString path = dir.filePath("show.orvane");
    ASSERT_TRUE(files.writeText(path, QString::fromUtf8("Kamera Süd – 1")).ok());
    EXPECT_EQ(*files.readText(path), QString::fromUtf8("Kamera Süd – 1"));
    EXPECT_FALSE(files.readText(dir.filePath("missing")).ok());
    EXPECT_FALSE(files.writeText(dir.filePath("no/such/folder/file"), "x").ok());
}

TEST(QtServices, ClockAndUuidFormats) {
    SystemClock clock;
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)")
                    .match(clock.isoUtcNow())
                    .hasMatch())
        << clock.isoUtcNow().toStdString();
    EXPECT_TRUE(clock.localTimeText("not a time").isEmpty());
    SystemUuidSource uuids;
    EXPECT_TRUE(QRegularExpression(R"(^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$)")
                    .match(uuids.uuidV4())
                    .hasMatch());
}

}  // namespace
}  // namespace orvane::platform
