// Saving and opening shows against the real daemon, with a stand-in shell, dialogs and files.

#include "editor/show/ShowDocument.h"
#include "editor/show/WindowTitle.h"

#include "core/show/Show.h"
#include "tests/editor/link/DaemonProcess.h"
#include "tests/editor/link/StubServer.h"
#include "tests/editor/link/TestSupport.h"
#include "tests/editor/platform/FakeServices.h"
#include "tests/editor/show/FakeBridge.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace orvane::show {
namespace {

using link::testing::run;
using nlohmann::ordered_json;

// Two presets, the first with a full layout whose first box is at x 0.
QString twoPresetShow() {
    ordered_json show = ordered_json::parse(R"({"schemaVersion": 1, "settings": {"frameRateHz": 30, "atemHost": "10.0.0.5"},
                                                "presets": [{"id": "p1", "name": "Wide"}, {"id": "p2", "name": "Two up"}]})");
    show["presets"][0]["superSource"] = link::testing::superSourceBlock();
    show["presets"][1]["superSource"] = link::testing::superSourceBlock(100);
    return QString::fromStdString(show.dump());
}

// Each test gets its own daemon process, model and link, so library contents do not carry over.
// The document reports failures through a callback that stores the text in error; an empty error
// therefore means that nothing was reported.
struct ShowFixture : ::testing::Test {
    link::testing::DaemonProcess daemon;
    platform::fakes::FakeServices services;
    testing::FakeBridge bridge;
    presets::EditorModel model;
    std::unique_ptr<link::DaemonLink> link;
    std::unique_ptr<ShowDocument> document;
    QString error;

    void SetUp() override {
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // without a daemon. TearDown still runs, and resetting the two empty pointers does no
        // harm.
        ASSERT_TRUE(daemon.start());
        link = std::make_unique<link::DaemonLink>(services.services(), daemon.address());
        document = std::make_unique<ShowDocument>(model, *link, services.services(), &bridge,
                                                  [this](const QString& m) { error = m; });
    }
    void TearDown() override {
        // The document was given a reference to the link, so it has to go first.
        document.reset();
        link.reset();
    }
    // Reads the rows the link holds on the editor's side, in their order, so comparing the result
    // checks the sequence as well as the names.
    std::vector<std::string> listedNames() const {
        std::vector<std::string> names;
        for (const auto& row : link->presetList().rows()) names.push_back(row.name);
        return names;
    }
};

TEST_F(ShowFixture, OpeningReplacesTheLibraryAndSettingsAndLoadsTheFirstPreset) {
    // Set beforehand so that the false expected after the open shows that opening cleared it, and
    // not that it was never set.
    model.setLibraryModified(true);
    ASSERT_TRUE(run(document->openShowText(twoPresetShow()))) << error.toStdString();
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"Wide", "Two up"}));
    EXPECT_EQ(link->connection().animationRate(), 30);
    EXPECT_EQ(link->connection().switcherAddress(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(model.currentPresetName(), "Wide");
    EXPECT_FALSE(model.libraryModified());

    // An empty show empties the library and binds nothing; the boxes stay as they were.
    const auto boxes = model.state().poses;
    ASSERT_TRUE(run(document->openShowText(
        R"({"schemaVersion": 1, "settings": {"frameRateHz": 50, "atemHost": ""}, "presets": []})")));
    EXPECT_TRUE(link->presetList().empty());
    EXPECT_FALSE(model.currentPresetId());
    // boxes is a copy taken before the second open, so this compares the old positions with the
    // present ones.
    EXPECT_EQ(model.state().poses, boxes);
}

TEST_F(ShowFixture, ARefusedSettingsChangeKeepsTheNewLibraryAndShowsTheDaemonsMessage) {
    // An address with a blank in it is none the daemon takes.
    const bool opened = run(document->openShowText(
        R"({"schemaVersion": 1, "settings": {"frameRateHz": 50, "atemHost": "not an address"}, "presets": [
          {"id": "a", "name": "Kept", "superSource": {"boxes": []}}]})"));
    // Whether the address is refused is up to the real daemon. If it is accepted there is no
    // refusal to examine, and the test ends here as skipped.
    if (opened) GTEST_SKIP() << "the daemon took the address";
    // The presets are replaced even though the settings fail: the open as a whole returns false,
    // yet the library is already the new one and is not rolled back.
    EXPECT_EQ(listedNames(), std::vector<std::string>{"Kept"});
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ShowFixture, SavingWritesTheUnsavedEditsIntoTheShowsCopyOnly) {
    ASSERT_TRUE(run(document->openShowText(twoPresetShow())));
    const std::string id = *model.currentPresetId();
    // Read from the daemon before the edit, to be compared with a second read after the save.
    const auto stored = run(link->client().getPreset(QString::fromStdString(id)));
    ASSERT_TRUE(stored.ok());
    // The edit lives in the editor's model alone until the save. The first box goes from x 0 to
    // 640, a value that tells the edited copy from the stored one.
    model.editableState().poses[0].x = 640;
    model.commitEdit();
    ASSERT_TRUE(model.editorModified());

    // The fixed clock makes the updatedAt stamp of the edited preset predictable to the
    // millisecond.
    services.clock.iso = QStringLiteral("2030-01-02T03:04:05.000Z");
    // The save takes its path from the file dialog, and the fake dialog hands out the answers
    // queued here.
    services.fileDialogs.answers.push_back(QStringLiteral("/shows/night.orvane"));
    ASSERT_TRUE(run(document->saveShow())) << error.toStdString();
    EXPECT_FALSE(model.editorModified());
    // Recording the recent file is the last command the shell gets, and its argument is the path
    // just chosen.
    EXPECT_EQ(bridge.commands.back(), "record_recent_file");
    EXPECT_EQ(bridge.arguments.back()["path"], "/shows/night.orvane");

    // The written text is read back through readShow, so the test also shows that a saved file is
    // accepted as a show.
    const auto show = readShow(services.textFiles.files.value(QStringLiteral("/shows/night.orvane")).toStdString());
    ASSERT_TRUE(show.ok()) << show.error();
    const ordered_json& saved = show->presets().at(0);
    EXPECT_EQ(saved["id"], id);
    EXPECT_EQ(saved["updatedAt"], "2030-01-02T03:04:05.000Z");
    EXPECT_EQ(saved["superSource"]["boxes"][0]["x"], 640);
    EXPECT_EQ(show->presets().size(), 2u);
    // The save clears the editor's modified mark although the edit went only into the file, so a
    // fresh read is what shows that the daemon's preset was not updated.
    const auto after = run(link->client().getPreset(QString::fromStdString(id)));
    EXPECT_EQ(*after, *stored) << "the daemon's copy stays as it was";
}

TEST_F(ShowFixture, ARecordWithoutATextNameIsSavedAsTheDaemonHoldsIt) {
    // The daemon takes a show's empty record as it is, with an id of its own.
    ordered_json show = ordered_json::parse(R"({"schemaVersion": 1, "settings": {"frameRateHz": 50},
                                                "presets": [{"id": "p1", "name": "Wide"}, {}, {"id": "p3", "name": 7}]})");
    // Only the first preset gets a layout; the second record is entirely empty and the third has a
    // number where its name should be.
    show["presets"][0]["superSource"] = link::testing::superSourceBlock();
    ASSERT_TRUE(run(document->openShowText(QString::fromStdString(show.dump())))) << error.toStdString();
    QSignalSpy said(document.get(), &ShowDocument::said);
    QSignalSpy confirmed(document.get(), &ShowDocument::confirmed);

    services.fileDialogs.answers.push_back(QStringLiteral("/shows/odd.orvane"));
    ASSERT_TRUE(run(document->saveShow())) << error.toStdString();
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    const auto saved = readShow(services.textFiles.files.value(QStringLiteral("/shows/odd.orvane")).toStdString());
    ASSERT_TRUE(saved.ok()) << saved.error();
    ASSERT_EQ(saved->presets().size(), 3u);
    EXPECT_EQ(saved->presets()[0]["name"], "Wide");
    // As held: the daemon's id and nothing else, and the number name untouched.
    ASSERT_EQ(saved->presets()[1].size(), 1u) << saved->presets()[1].dump();
    EXPECT_TRUE(saved->presets()[1]["id"].is_string());
    EXPECT_EQ(saved->presets()[2], ordered_json::parse(R"({"id": "p3", "name": 7})"));
    // Two records are counted, the empty one and the one named 7. The remark goes out through said
    // instead of the plain confirmation, so the operator gets one message and not two.
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0][0].toString(),
              QStringLiteral("Saved odd.orvane. 2 records without a text name were written as the library holds them."));
    EXPECT_EQ(confirmed.size(), 0);
}

TEST_F(ShowFixture, ALibraryOfTenThousandPresetsIsSavedWholeAndInOrder) {
    // Far more presets than the network layer sends at once: none may be given up on while
    // it waits its turn.
    constexpr int kPresets = 10000;
    ordered_json show = ordered_json::parse(R"({"schemaVersion": 1, "settings": {"frameRateHz": 50}, "presets": []})");
    // Id and name both carry the index, so a preset that is lost or moved can be told from its
    // neighbours.
    for (int i = 0; i < kPresets; ++i)
        show["presets"].push_back({{"id", "p" + std::to_string(i)}, {"name", "Preset " + std::to_string(i)},
                                   {"superSource", {{"id", 0}, {"boxes", ordered_json::array()}}}});
    ASSERT_TRUE(run(document->openShowText(QString::fromStdString(show.dump())))) << error.toStdString();
    ASSERT_EQ(link->presetList().size(), kPresets);

    services.fileDialogs.answers.push_back(QStringLiteral("/shows/large.orvane"));
    ASSERT_TRUE(run(document->saveShow())) << error.toStdString();
    const auto saved = readShow(services.textFiles.files.value(QStringLiteral("/shows/large.orvane")).toStdString());
    ASSERT_TRUE(saved.ok()) << saved.error();
    ASSERT_EQ(saved->presets().size(), std::size_t(kPresets));
    // The size check catches losses, and these positions catch shifts: the first two, one in the
    // middle and the last, where entry 4999 must be p4999.
    for (int i : {0, 1, 4999, kPresets - 1}) EXPECT_EQ(saved->presets()[std::size_t(i)]["id"], "p" + std::to_string(i));
}

TEST_F(ShowFixture, ACancelledOrFailedSaveChangesNothing) {
    ASSERT_TRUE(run(document->openShowText(twoPresetShow())));
    // Both attempts below must leave this mark in place, since nothing reached a file.
    model.setLibraryModified(true);
    // A cancel returns false like a failure but leaves error empty; the failed write further down
    // also returns false and does set a message.
    EXPECT_FALSE(run(document->saveShow())) << "no answer from the dialog is a cancel";
    EXPECT_TRUE(error.isEmpty());

    // The target exists already, so the test can see that a failed write leaves the earlier text
    // whole.
    services.textFiles.files[QStringLiteral("/ro/show.orvane")] = QStringLiteral("old show");
    services.textFiles.failWrites = true;
    services.fileDialogs.answers.push_back(QStringLiteral("/ro/show.orvane"));
    EXPECT_FALSE(run(document->saveShow()));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(services.textFiles.files.value(QStringLiteral("/ro/show.orvane")), QStringLiteral("old show"));
    EXPECT_TRUE(model.libraryModified());
    // The emptiness check comes first because back() on an empty vector is undefined. A path that
    // could not be written must not be recorded as a recent file.
    EXPECT_NE(bridge.commands.empty() ? "" : bridge.commands.back(), "record_recent_file");
}

TEST_F(ShowFixture, TheLatestShowIsReopenedQuietly) {
    // The shell names a path that the fake files do not hold, so reading it fails.
    bridge.answers.insert_or_assign("get_most_recent_file", nlohmann::json("/shows/gone.orvane"));
    run(document->reopenMostRecentShow());
    EXPECT_TRUE(error.isEmpty()) << "a file that cannot be read is passed over silently";

    services.textFiles.files[QStringLiteral("/shows/bad.orvane")] = QStringLiteral(R"({"schemaVersion": 2})");
    // insert_or_assign replaces the answer given above; a plain insert would keep the old path,
    // and the second reopen would look for the missing file again.
    bridge.answers.insert_or_assign("get_most_recent_file", nlohmann::json("/shows/bad.orvane"));
    run(document->reopenMostRecentShow());
    EXPECT_EQ(error.toStdString(), kNotAShow) << "a file that is no show is reported even then";
}

TEST_F(ShowFixture, TheWindowTitleNamesTheOpenShowAndMarksItsChanges) {
    QWidget window;
    WindowTitle title(window, model, link->connection(), *document);
    QSignalSpy confirmed(document.get(), &ShowDocument::confirmed);
    // windowTitle() returns the text with its [*] placeholder whether or not there are changes, so
    // the mark has to be checked through isWindowModified().
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Orvane[*]"));
    EXPECT_FALSE(window.isWindowModified());

    services.textFiles.files[QStringLiteral("/shows/first-show.orvane")] = twoPresetShow();
    run(document->openShowFile(QStringLiteral("/shows/first-show.orvane"), false));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("first-show.orvane[*] \u2014 Orvane"));
    EXPECT_FALSE(window.isWindowModified());

    // An edit, a library change and a settings change each mark the show as changed.
    model.editableState().poses[0].x = 640;
    model.commitEdit();
    EXPECT_TRUE(window.isWindowModified());
    // Saving under another name does two things at once: the title moves on to second.orvane and
    // the modified mark goes out.
    services.fileDialogs.answers.push_back(QStringLiteral("/shows/second.orvane"));
    ASSERT_TRUE(run(document->saveShow())) << error.toStdString();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("second.orvane[*] \u2014 Orvane"));
    EXPECT_FALSE(window.isWindowModified());
    // One confirmation in all: the spy has been listening since before the open, and the open
    // added none.
    ASSERT_EQ(confirmed.count(), 1);
    EXPECT_EQ(confirmed.at(0).at(0).toString(), QStringLiteral("Saved second.orvane"));
    model.setLibraryModified(true);
    EXPECT_TRUE(window.isWindowModified());
    // Cleared again so that the next check depends on the settings flag alone; with the library
    // still marked, it would pass whatever the settings did.
    model.setLibraryModified(false);
    link->connection().setSettingsModified(true);
    EXPECT_TRUE(window.isWindowModified());

    // A show that cannot be opened leaves the title on the one that is.
    services.textFiles.files[QStringLiteral("/shows/bad.orvane")] = QStringLiteral("{}");
    run(document->openShowFile(QStringLiteral("/shows/bad.orvane"), false));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("second.orvane[*] \u2014 Orvane"));
}

TEST(WindowTitleText, TheFileNameBeforeTheProduct) {
    // An empty path means no show is open, and the title is then the product name alone, still
    // with the placeholder.
    EXPECT_EQ(windowTitleText({}), QStringLiteral("Orvane[*]"));
    // The folders are dropped and the ampersand is neither doubled nor removed.
    EXPECT_EQ(windowTitleText(QStringLiteral("/a/b/Q&A night.orvane")), QStringLiteral("Q&A night.orvane[*] \u2014 Orvane"));
    // Shown to the operator: the mark where the platform puts it, the rest as written.
    QWidget window;
    window.setWindowTitle(windowTitleText(QStringLiteral("/shows/first-show.orvane")));
    window.setWindowModified(true);
    window.show();
    // The native window exists only once the widget has been shown. Its title is the one in which
    // Qt has already resolved the placeholder, unlike the widget's own text.
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_EQ(window.windowHandle()->title(), QStringLiteral("first-show.orvane* \u2014 Orvane"));
}

// What an open sends, seen from a stub daemon.
TEST(ShowOpenRequests, TheShowsSettingsGoToTheDaemonAsRead) {
    // The settings path gets the same answer whatever the method, so the PUT succeeds too; other
    // paths are answered with an empty list.
    link::testing::StubServer daemon([](const link::testing::StubRequest& request) {
        if (request.path == "/api/v1/settings")
            return link::testing::json(200, R"({"frameRateHz": 25, "atemHost": "10.0.0.9"})");
        return link::testing::json(200, "[]");
    });
    platform::fakes::FakeServices services;
    testing::FakeBridge bridge;
    presets::EditorModel model;
    link::DaemonLink link(services.services(), daemon.address());
    QString error;
    ShowDocument document(model, link, services.services(), &bridge, [&](const QString& m) { error = m; });

    // Members this program does not know, in an order of their own, nested values too.
    const ordered_json settings = ordered_json::parse(
        R"({"videoMode": "1080p50", "frameRateHz": 25, "notes": {"b": [1, 2.5, null], "a": ""}, "atemHost": "10.0.0.9"})");
    // An ordered_json keeps members in the order they were added, so the dumped show carries the
    // settings exactly in the order written above.
    const ordered_json show = {{"schemaVersion", 1}, {"settings", settings}, {"presets", ordered_json::array()}};
    ASSERT_TRUE(run(document.openShowText(QString::fromStdString(show.dump())))) << error.toStdString();

    // Stays null if no settings were sent, which the assertion reports before the pointer is used.
    // With several such requests the last one counts.
    const link::testing::StubRequest* put = nullptr;
    for (const auto& request : daemon.requests())
        if (request.method == "PUT" && request.path == "/api/v1/settings") put = &request;
    ASSERT_NE(put, nullptr);
    // Parsing both sides makes spacing irrelevant, but ordered objects compare member by member in
    // sequence, so a reordered, dropped or rewritten member fails.
    EXPECT_EQ(ordered_json::parse(put->body.toStdString()), settings);
    EXPECT_EQ(link.connection().animationRate(), 25);
    EXPECT_EQ(link.connection().switcherAddress(), QStringLiteral("10.0.0.9"));
}

// What a save asks of the daemon: the whole library in one request, and each preset on its
// own from a daemon that cannot give it so, or for what the one request did not hold.
TEST(ShowSaveRequests, TheWholeLibraryInOneRequestOrPresetByPresetFromAnOlderDaemon) {
    // The three differ on purpose in shape: b has no layout but a member called custom, which must
    // come through the save untouched.
    const std::vector<ordered_json> stored = {
        {{"schemaVersion", 1}, {"id", "a"}, {"name", "One"}, {"superSource", link::testing::superSourceBlock()}},
        {{"schemaVersion", 1}, {"id", "b"}, {"name", "Two"}, {"custom", {{"kept", true}}}},
        {{"schemaVersion", 1}, {"id", "c"}, {"name", "Three"}, {"superSource", link::testing::superSourceBlock(100)}},
    };
    // Only id and name, used twice: as the rows the link starts with, and as the reply of a daemon
    // that answers the full request with its ordinary list.
    ordered_json summaries = ordered_json::array();
    for (const auto& preset : stored) summaries.push_back({{"id", preset["id"]}, {"name", preset["name"]}});
    // Builds a full answer from the chosen indexes in the given order: {2, 0} yields c and then a,
    // with b left out.
    const auto fullAnswer = [&](std::vector<std::size_t> which) {
        ordered_json presets = ordered_json::array();
        for (std::size_t i : which) presets.push_back(stored[i]);
        return link::testing::json(200, QByteArray::fromStdString(ordered_json{{"presets", presets}}.dump()));
    };
    struct Case {
        const char* name;
        link::testing::StubResponse full;  // the answer to the whole library in full
        int presetReads;                  // requests for one preset each
    };
    // The read counts follow from what the first answer lacks. A 404, a 400 or bare summaries give
    // no full presets, so all three are read singly; {2, 0} lacks only b, so one read is enough.
    const Case cases[] = {
        {"a daemon that gives the whole library", fullAnswer({0, 1, 2}), 0},
        {"a daemon without it: 404", link::testing::json(404, R"({"error":"Not found"})"), 3},
        {"a daemon without it: 400", link::testing::json(400, ""), 3},
        {"a daemon that ignores the query: its summaries", link::testing::json(200, QByteArray::fromStdString(summaries.dump())), 3},
        {"a listed preset missing from the answer", fullAnswer({2, 0}), 1},
    };
    for (const Case& c : cases) {
        // A new daemon for each case starts with an empty request log, so the count at the end
        // belongs to that case alone.
        link::testing::StubServer daemon([&](const link::testing::StubRequest& request) {
            // The path is compared together with its query, so only the request for the whole
            // library gets the answer under test.
            if (request.path == "/api/v1/presets?full=true") return c.full;
            for (const auto& preset : stored)
                if (request.path == "/api/v1/presets/" + QByteArray::fromStdString(preset["id"].get<std::string>()))
                    return link::testing::json(200, QByteArray::fromStdString(preset.dump()));
            return link::testing::json(404, R"({"error":"Not found"})");
        });
        platform::fakes::FakeServices services;
        testing::FakeBridge bridge;
        presets::EditorModel model;
        link::DaemonLink link(services.services(), daemon.address());
        // The rows are put in directly instead of being fetched; they tell the save which presets
        // belong to the library and in what order.
        link.setPresetList(records::readSummaryRows(summaries));
        QString error;
        ShowDocument document(model, link, services.services(), &bridge, [&](const QString& m) { error = m; });

        services.fileDialogs.answers.push_back(QStringLiteral("/shows/saved.orvane"));
        ASSERT_TRUE(run(document.saveShow())) << c.name << ": " << error.toStdString();
        const auto saved = readShow(services.textFiles.files.value(QStringLiteral("/shows/saved.orvane")).toStdString());
        ASSERT_TRUE(saved.ok()) << c.name << ": " << saved.error();
        // The expected order is always a, b, c, even where the daemon answered c before a, so the
        // list decides the order and not the answer.
        EXPECT_EQ(saved->presets(), ordered_json(stored)) << c.name << ": every preset, whole and in list order";
        int reads = 0;
        // The slash at the end matters: it counts /api/v1/presets/b but not
        // /api/v1/presets?full=true.
        for (const auto& request : daemon.requests()) reads += request.path.startsWith("/api/v1/presets/") ? 1 : 0;
        EXPECT_EQ(reads, c.presetReads) << c.name;
    }
}

TEST(ShowSaveRequests, AFailedLibraryReadWritesNothing) {
    // Every request fails with 500. Unlike the 404 and 400 above, this is no sign of a daemon
    // lacking the full answer, so the save must stop instead of falling back to single reads.
    link::testing::StubServer daemon([](const link::testing::StubRequest&) {
        return link::testing::json(500, R"({"error":"Library storage failed"})");
    });
    platform::fakes::FakeServices services;
    testing::FakeBridge bridge;
    presets::EditorModel model;
    link::DaemonLink link(services.services(), daemon.address());
    link.setPresetList(records::readSummaryRows(ordered_json::parse(R"([{"id": "a", "name": "One"}])")));
    model.setLibraryModified(true);
    QString error;
    ShowDocument document(model, link, services.services(), &bridge, [&](const QString& m) { error = m; });

    services.fileDialogs.answers.push_back(QStringLiteral("/shows/saved.orvane"));
    EXPECT_FALSE(run(document.saveShow()));
    EXPECT_EQ(error, QStringLiteral("Daemon returned 500"));
    // The dialog did give a path, yet no file may appear there: a save with presets missing would
    // look like a complete show.
    EXPECT_TRUE(services.textFiles.files.isEmpty());
    EXPECT_TRUE(model.libraryModified());
    EXPECT_EQ(daemon.requests().size(), 1) << "no preset is read one by one after the daemon failed";
}

}  // namespace
}  // namespace orvane::show
