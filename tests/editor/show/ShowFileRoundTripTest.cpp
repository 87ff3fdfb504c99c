// A show file on disk opened and saved again against the real daemon comes back byte for
// byte: the file is read and written as bytes, and its presets pass through the daemon's
// library without the editor building them.

#include "editor/show/ShowDocument.h"

#include "core/base/JsonWriters.h"
#include "editor/platform/QtServices.h"
#include "tests/editor/link/DaemonProcess.h"
#include "tests/editor/link/TestSupport.h"
#include "tests/editor/platform/FakeServices.h"
#include "tests/editor/show/FakeBridge.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvane::show {
namespace {

using link::testing::run;
using nlohmann::ordered_json;

// A file that cannot be opened reads as empty, so a save that never reached the disk fails the
// final comparison with the non-empty show and not with a crash.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A show as this program has always written it: the library's two-space text of the
// document, with presets that carry fractions, escapes, text beyond ASCII and members of
// a later version.
QByteArray existingShow() {
    // Ordered JSON keeps members in the order they are added, where the library's default type
    // would sort them by name. The comparison is of bytes, so that order is part of what is
    // tested.
    ordered_json presets = ordered_json::array();
    for (int n = 0; n < 3; ++n) {
        ordered_json box = {{"id", 0}, {"enabled", true}, {"source", 1}, {"x", -800 + n}, {"y", 450}, {"size", 500},
                            {"cropTop", 0}, {"cropRight", 0}, {"cropBottom", 0}, {"cropLeft", 16000}};
        ordered_json boxes = ordered_json::array();
        // Each push copies the box, so the four entries get ids 0 to 3. The variable itself is
        // left with id 3, and that is the box the motion's "live" member carries below.
        for (int i = 0; i < 4; ++i) {
            box["id"] = i;
            boxes.push_back(box);
        }
        // The explicit array() and object() calls matter: an empty pair of braces would not tell
        // an empty list from an empty object, and both must survive the trip as they are.
        presets.push_back({
            {"schemaVersion", 1},
            {"id", "3f6c2a1e-0000-4000-8000-00000000000" + std::to_string(n)},
            {"name", n == 1 ? "Kamera Süd \"links\" \\ 2" : "Wide ✓ " + std::to_string(n)},
            {"createdAt", "2025-01-31T14:03:27.512Z"},
            {"updatedAt", "2025-02-01T09:00:00.000Z"},
            {"source", {{"mode", "mock"}, {"productIdentifier", "Offline editor"}, {"apiVersion", nullptr}}},
            {"widescreenGridSubdivisions", 12},
            {"squareGridSubdivisions", 8},
            {"squareGrid", false},
            {"superSource", {{"id", 0}, {"boxes", boxes}}},
            {"motion", {{"masterDurationMs", 1000},
                        {"boxes", ordered_json::array({{{"live", box}, {"cutPoint", 0.5}, {"easing", "ease-in-out-cubic"},
                                                       {"cropAspect", {{"width", 21.33}, {"height", 9}, {"linked", false}}}}})}}},
            {"operatorNote", {{"tags", ordered_json::array()}, {"extra", ordered_json::object()}, {"tiny", 1e-7}}},
        });
    }
    const ordered_json show = {{"schemaVersion", 1},
                               {"settings", {{"frameRateHz", 25}, {"atemHost", "192.168.1.240"}}},
                               {"presets", presets}};
    return QByteArray::fromStdString(jsonText(show, 2));
}

TEST(ShowFileRoundTrip, AnExistingShowOpensAndSavesUnchanged) {
    link::testing::DaemonProcess daemon;
    ASSERT_TRUE(daemon.start());
    QTemporaryDir folder;
    platform::fakes::FakeServices fakes;
    // Files go through the real disk while the other services are fakes, so the bytes compared at
    // the end have truly been written and read.
    platform::DiskTextFiles disk;
    const platform::Services services{fakes.keyValueStore, fakes.clock,     fakes.uuids,
                                      disk,                fakes.fileDialogs, fakes.downloads,
                                      fakes.urlOpener,     fakes.manifestFetcher, fakes.clipboard};
    testing::FakeBridge bridge;
    presets::EditorModel model;
    link::DaemonLink link(services, daemon.address());
    QString error;
    // The callback keeps the latest message in error, which the assertions below print when an
    // open or a save fails.
    ShowDocument document(model, link, services, &bridge, [&](const QString& m) { error = m; });

    const QString opened = folder.filePath(QStringLiteral("existing.orvane"));
    // The save goes to a second path. Under the first one, a save that wrote nothing would leave
    // the original in place and the comparison would still pass.
    const QString saved = folder.filePath(QStringLiteral("saved.orvane"));
    {
        // The inner block ends the file's life, which flushes and closes it before the document
        // opens the same path.
        QFile file(opened);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(existingShow());
    }
    // The fake dialog answers from this queue, so the path has to be in it before the call that
    // shows the dialog.
    fakes.fileDialogs.answers.push_back(opened);
    run(document.openShowDialog());
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // The three presets made for n = 0, 1 and 2 must be in the link's list before the save
    // collects them.
    ASSERT_EQ(link.presetList().size(), 3);

    fakes.fileDialogs.answers.push_back(saved);
    ASSERT_TRUE(run(document.saveShow())) << error.toStdString();
    // The expected text is built afresh from constants, so it cannot have been touched by the open
    // or the save.
    EXPECT_EQ(fileBytes(saved).toStdString(), existingShow().toStdString());
}

}  // namespace
}  // namespace orvane::show
