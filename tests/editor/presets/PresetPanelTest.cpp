#include "tests/editor/presets/PanelFixture.h"

#include "tests/editor/link/ConnectionTestSupport.h"
#include "tests/editor/link/StubServer.h"

#include "core/editor/LookEdits.h"
#include "core/records/ArtAndBorder.h"
#include "core/records/PresetFileName.h"
#include "editor/presets/RecallCommand.h"
#include "editor/presets/RecallProgress.h"

#include <QAccessibleActionInterface>
#include <QApplication>
#include <QMenu>
#include <QProgressBar>

#include <QRegularExpression>

namespace orvane::ui::library::testing {
namespace {

using link::Json;

// Only box 0 is enabled, and its x of 100 is the value the import test later expects in the
// editor's first pose, so changing it here means changing it there.
Json fourBoxes() {
    return Json::parse(R"({"id":0,"boxes":[{"id":0,"enabled":true,"source":2,"x":100,"y":-50,"size":300},
        {"id":1,"enabled":false,"source":2,"x":0,"y":0,"size":400},{"id":2,"enabled":false,"source":3,"x":0,"y":0,"size":400},
        {"id":3,"enabled":false,"source":4,"x":0,"y":0,"size":400}]})");
}

// Makes a preset from the editor with New and waits for it to be listed.
void addNew(PanelFixture& f) {
    // The count is taken before the press, so the helper also works on a library that already has
    // presets: a second call waits for 1 to become 2. ASSERT_TRUE returns from the function it
    // stands in, so a failure here ends this helper and the calling test goes on.
    const int before = f.link.presetList().size();
    PanelFixture::press(f.button(QStringLiteral("New")));
    ASSERT_TRUE(waitUntil([&] { return f.link.presetList().size() == before + 1; }, 30000));
}

// Stores a preset under a name of its own through the offline store.
std::string addNamed(PanelFixture& f, const QString& name) {
    // The preset is created past the panel, so the editor stays unbound. Tests that expect
    // currentPresetId() to be empty after a rename or a menu action depend on that; addNew would
    // bind the editor.
    link::PresetContent content;
    content.name = name;
    content.superSource = fourBoxes();
    auto summary = link::testing::run(f.link.client().createPreset(content));
    // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void. On
    // failure the caller gets an empty id.
    EXPECT_TRUE(summary);
    // The creation went through the client and not the panel, so the list the rows are drawn from
    // is refilled here from the store's own summaries.
    f.link.setPresetList(records::readSummaryRows(f.link.offlineStore().summaries()));
    return summary ? (*summary)["id"].get<std::string>() : std::string();
}

TEST(PresetPanel, AnEmptyLibrarySaysSoAndShowsNoBar) {
    PanelFixture f;
    EXPECT_TRUE(f.isShown(f.find(QAccessible::StaticText, QStringLiteral("No captured presets"))));
    // isShown is false for a null widget as well as a hidden one, so this holds whether the button
    // is absent or merely not visible. The Capture check below needs the button to exist, since it
    // is dereferenced.
    EXPECT_FALSE(f.isShown(f.button(QStringLiteral("Update preset"))));
    EXPECT_EQ(f.headingText(), QStringLiteral("Presets"));
    EXPECT_FALSE(f.button(QStringLiteral("Capture"))->isEnabled()) << "no daemon status held yet";
}

TEST(PresetPanel, NewTwiceInOneSecondMakesTwoPresetsNewerFirst) {
    PanelFixture f;
    addNew(f);
    addNew(f);
    const auto& list = f.link.presetList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).name, list.at(1).name) << "the same second gives the same name";
    // The pattern is anchored only at the start: the hour may have one or two digits and anything
    // may follow the seconds, so both "Layout 9:05:07" and "Layout 9:05:07 PM" match.
    EXPECT_TRUE(QString::fromStdString(list.at(0).name).contains(QRegularExpression(QStringLiteral("^Layout \\d{1,2}:\\d{2}:\\d{2}"))))
        << list.at(0).name;
    EXPECT_NE(list.at(0).id, list.at(1).id);
    EXPECT_EQ(f.model.currentPresetId(), list.at(0).id) << "the newer one is current and first";
    EXPECT_TRUE(f.model.libraryModified());
    EXPECT_FALSE(f.isShown(f.find(QAccessible::StaticText, QStringLiteral("No captured presets"))));
    // Rows get their controls some time after the list changes, so a row's button can only be
    // looked up once this wait is over.
    ASSERT_TRUE(f.rowsOpen());
    EXPECT_TRUE(f.button(QStringLiteral("Load ") + QString::fromStdString(list.at(0).name)));
}

TEST(PresetPanel, UpdateIsEnabledOnlyByAnEditAndStoresIt) {
    PanelFixture f;
    addNew(f);
    // The same button is followed through the whole test, from disabled after New, to enabled by
    // the nudge, to disabled again once the edit is stored.
    QAbstractButton* update = f.button(QStringLiteral("Update preset"));
    ASSERT_TRUE(f.isShown(update));
    EXPECT_FALSE(update->isEnabled()) << "right after New";
    f.model.selectBox(0);
    f.model.nudgeSelectedBox(1, 0);
    EXPECT_TRUE(update->isEnabled());
    EXPECT_EQ(f.headingText(), QStringLiteral("Presets *"));
    // The expected x is read from the model after the nudge and not written as a number, so the
    // check depends neither on where a new box starts nor on how far a nudge goes.
    const int x = f.model.state().poses[0].x;
    PanelFixture::press(update);
    // The button going back to disabled is the sign that the store has finished; reading the
    // stored record before that could still give the old x.
    ASSERT_TRUE(waitUntil([&] { return !update->isEnabled(); }, 30000));
    EXPECT_EQ(f.headingText(), QStringLiteral("Presets"));
    EXPECT_EQ(f.stored(*f.model.currentPresetId())["superSource"]["boxes"][0]["x"], x);
}

TEST(PresetPanel, TheArtAndBorderGoIntoNewUpdateAndExportAndComeBackWithAnImport) {
    PanelFixture f;
    geometry::SuperSourceArt art;
    art.fillSource = 3010;
    art.option = geometry::ArtOption::Foreground;
    // The art is switched on before New, so it has to be in the very first stored record. The
    // border is switched on later and reaches the record only through Update, which covers both
    // ways of writing.
    presets::setArtCarried(f.model, true, art);
    addNew(f);
    const std::string id = *f.model.currentPresetId();
    EXPECT_EQ(f.stored(id)["superSource"]["art"], records::artJson(art));
    EXPECT_FALSE(f.stored(id)["superSource"].contains("border")) << "a part not carried is not written";

    geometry::SuperSourceBorder border;
    border.enabled = true;
    border.outerWidth = 450;
    presets::setBorderCarried(f.model, true, border);
    QAbstractButton* update = f.button(QStringLiteral("Update preset"));
    // Carrying a border counts as an edit, just as a nudge does, and that is what enables the
    // button.
    ASSERT_TRUE(update->isEnabled());
    PanelFixture::press(update);
    ASSERT_TRUE(waitUntil([&] { return !update->isEnabled(); }, 30000));
    const Json stored = f.stored(id);
    EXPECT_EQ(stored["superSource"]["border"], records::borderJson(border));

    PanelFixture::press(f.button(QStringLiteral("Export preset")));
    // The fake download service files its texts by name, so the key is worked out from the listed
    // preset name with presetFileName.
    const QString fileName = QString::fromStdString(records::presetFileName(f.nameAt(0)));
    ASSERT_TRUE(waitUntil([&] { return f.services.downloads.downloaded.contains(fileName); }, 30000));
    const QString exported = f.services.downloads.downloaded.value(fileName);

    // A second fixture has its own services, store and model, so the look compared at the end can
    // only have come from the exported text.
    PanelFixture other;
    other.services.textFiles.files[QStringLiteral("/in/p.json")] = exported;
    // The file dialog hands out queued answers, and the path queued here has to match the key
    // under which the text was put into the fake files.
    other.services.fileDialogs.answers.push_back(QStringLiteral("/in/p.json"));
    PanelFixture::press(other.button(QStringLiteral("Import preset")));
    ASSERT_TRUE(waitUntil([&] { return other.model.currentPresetId().has_value(); }, 30000))
        << other.operationError.toStdString();
    EXPECT_EQ(other.model.state().look, f.model.state().look);
}

TEST(LibraryActions, CaptureNamesTheChosenSuperSourceOnlyWhenThereIsAChoice) {
    link::testing::ScriptedDaemon daemon;
    // The capture is answered with a 404 on purpose: the test looks only at the request body,
    // which the server has recorded by then, so no capture result is needed.
    daemon.answers["POST /api/v1/presets/capture"] = link::testing::json(404, R"({"error":"Not found"})");
    platform::fakes::FakeServices services;
    orvane::presets::EditorModel model;
    link::DaemonLink link{services.services(), daemon.server.address()};
    LibraryActions actions(model, link, services.services(), [](const QString&) {});
    // The loop overwrites body at each matching request, so after two captures it returns the
    // second one's body.
    const auto lastCapture = [&] {
        Json body;
        for (const auto& r : daemon.server.requests())
            if (r.method == "POST" && r.path == "/api/v1/presets/capture") body = Json::parse(r.body.toStdString());
        return body;
    };

    link::testing::run(actions.capture());
    EXPECT_FALSE(lastCapture().contains("superSourceId")) << "one SuperSource: the daemon takes its own";

    // This answer is set up only after the first capture, so that one ran before the link had
    // heard of two SuperSources. The refresh has to come before the choice, and the choice before
    // the second capture, for id 1 to appear in the body.
    daemon.answers["GET /api/v1/state"] =
        link::testing::json(200, R"({"inputs":[],"superSources":[{"id":0,"boxes":[]},{"id":1,"boxes":[]}]})");
    ASSERT_TRUE(link::testing::run(link.connection().refreshInputs()).ok());
    link.connection().chooseSuperSource(1);
    link::testing::run(actions.capture());
    EXPECT_EQ(lastCapture()["superSourceId"], 1);
}

TEST(PresetPanel, ARenameOfBlanksCannotBeSavedAndATrimmedNameIs) {
    PanelFixture f;
    const std::string id = addNamed(f, QStringLiteral("Wide"));
    ASSERT_TRUE(f.rowsOpen());
    PanelFixture::press(f.button(QStringLiteral("Rename Wide")));
    QLineEdit* field = f.renameField();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("Wide"));
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->maxLength(), 80);

    // Selecting the text first makes the typed blanks replace the name. Without it the field would
    // hold "Wide" followed by blanks, which still contains a usable name.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("   "));
    QAbstractButton* save = f.button(QStringLiteral("Save Wide name"));
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->isEnabled());
    QTest::keyClick(field, Qt::Key_Return);
    // Runs the work already queued, so that a field about to close would have closed before the
    // next check. A waitUntil does not fit here, because the expected outcome is that nothing
    // happens.
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.renameField()) << "Enter on blanks leaves the field open";
    EXPECT_EQ(f.nameAt(0), "Wide");
    EXPECT_EQ(f.model.currentPresetId(), std::nullopt) << "keys in the field never load the row";

    field->selectAll();
    // Two blanks in front and one behind are dropped, while the one inside stays: "  Close up " is
    // listed and stored as "Close up".
    QTest::keyClicks(field, QStringLiteral("  Close up "));
    EXPECT_TRUE(save->isEnabled());
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return f.nameAt(0) == "Close up"; }, 30000));
    EXPECT_EQ(f.stored(id)["name"], "Close up");
    // The field's closing is waited for separately from the new name in the list, so the test does
    // not depend on which of the two comes first.
    EXPECT_TRUE(waitUntil([&] { return f.renameField() == nullptr; }, 30000));
    EXPECT_TRUE(f.model.libraryModified());
}

TEST(PresetPanel, EscapeCancelsARenameAndRenamingTheCurrentPresetKeepsItsEdits) {
    PanelFixture f;
    addNew(f);
    f.model.selectBox(0);
    f.model.nudgeSelectedBox(0, 1);
    ASSERT_TRUE(f.rowsOpen());
    // New makes up the name from the time, so it is read from the list and then used to build the
    // labels of the row's buttons.
    const QString name = QString::fromStdString(f.nameAt(0));
    PanelFixture::press(f.button(QStringLiteral("Rename ") + name));
    ASSERT_TRUE(f.renameField());
    QTest::keyClick(f.renameField(), Qt::Key_Escape);
    // Checked without a wait: Escape has to close the field within the key press, and the actions
    // must not keep the abandoned text.
    EXPECT_FALSE(f.renameField());
    EXPECT_EQ(f.panel->actions().renameText(), QString());

    PanelFixture::press(f.button(QStringLiteral("Rename ") + name));
    f.renameField()->selectAll();
    QTest::keyClicks(f.renameField(), QStringLiteral("Tight"));
    PanelFixture::press(f.button(QStringLiteral("Save ") + name + QStringLiteral(" name")));
    ASSERT_TRUE(waitUntil([&] { return f.model.currentPresetName() == std::string("Tight"); }, 30000));
    EXPECT_TRUE(f.model.editorModified()) << "a rename never stores the editor's edits";
    EXPECT_TRUE(f.button(QStringLiteral("Update preset"))->isEnabled());
    // The nudge moved box 0 down in the editor only. The record still has the y of 0 that New
    // wrote, which shows the rename changed the name and left the layout alone.
    EXPECT_EQ(f.stored(*f.model.currentPresetId())["superSource"]["boxes"][0]["y"], 0);
}

TEST(PresetPanel, AnArmedDeleteDisarmsAfterThreeSecondsAndAnotherRowTakesTheArming) {
    PanelFixture f;
    addNamed(f, QStringLiteral("A"));
    addNamed(f, QStringLiteral("B"));
    // Both rows are needed here, and rowsOpen() is content with a single open row, so the test
    // waits for two itself.
    ASSERT_TRUE(waitUntil([&] { return f.panel->listView()->openRows().size() == 2; }, 30000));
    const LibraryActions& actions = f.panel->actions();

    PanelFixture::press(f.button(QStringLiteral("Delete A")));
    ASSERT_TRUE(f.button(QStringLiteral("Confirm delete A")));
    // The timer is inspected and then expired by hand, which covers the three seconds without a
    // sleep in the test.
    EXPECT_TRUE(actions.deleteTimer().isActive());
    EXPECT_EQ(actions.deleteTimer().interval(), 3000);
    // The timer's own firing, without waiting on the clock.
    f.panel->actions().expireDeleteConfirmation();
    EXPECT_TRUE(f.button(QStringLiteral("Delete A")));
    EXPECT_FALSE(f.button(QStringLiteral("Confirm delete A")));

    // Only one row can be armed at a time. Arming A and then pressing B's button moves the arming
    // to B, and A's button goes back to its plain label.
    PanelFixture::press(f.button(QStringLiteral("Delete A")));
    PanelFixture::press(f.button(QStringLiteral("Delete B")));
    EXPECT_TRUE(f.button(QStringLiteral("Confirm delete B")));
    EXPECT_TRUE(f.button(QStringLiteral("Delete A")));
    EXPECT_EQ(f.link.presetList().size(), 2) << "a press on another row arms it, deletes nothing";

    // The second press on the same row is the one that deletes. The preset has to leave both the
    // list and the store, and the timer must stop so that it does not fire for a row that is gone.
    PanelFixture::press(f.button(QStringLiteral("Confirm delete B")));
    ASSERT_TRUE(waitUntil([&] { return f.link.presetList().size() == 1; }, 30000));
    EXPECT_EQ(f.nameAt(0), "A");
    EXPECT_EQ(f.link.offlineStore().summaries().size(), 1u);
    EXPECT_FALSE(actions.deleteTimer().isActive());
}

TEST(PresetPanel, DeletingTheCurrentPresetUnbindsTheEditorAndKeepsItsLayout) {
    PanelFixture f;
    addNew(f);
    f.model.selectBox(0);
    f.model.nudgeSelectedBox(1, 0);
    // This is a copy taken after the nudge, so the last check compares the editor with the edited
    // layout and not with the one New stored.
    const auto poses = f.model.state().poses;
    ASSERT_TRUE(f.rowsOpen());
    const QString name = QString::fromStdString(f.nameAt(0));
    PanelFixture::press(f.button(QStringLiteral("Delete ") + name));
    PanelFixture::press(f.button(QStringLiteral("Confirm delete ") + name));
    ASSERT_TRUE(waitUntil([&] { return f.link.presetList().empty(); }, 30000));
    EXPECT_EQ(f.model.currentPresetId(), std::nullopt) << "Apply has no preset to name";
    // The nudge was never stored, yet the editor no longer counts as modified, because there is no
    // preset left for it to differ from.
    EXPECT_FALSE(f.model.editorModified());
    EXPECT_FALSE(f.isShown(f.button(QStringLiteral("Update preset"))));
    EXPECT_TRUE(f.isShown(f.find(QAccessible::StaticText, QStringLiteral("No captured presets"))));
    EXPECT_EQ(f.model.state().poses, poses);
}

TEST(PresetPanel, ExportAfterEditsWritesTheStoredRecord) {
    PanelFixture f;
    addNew(f);
    const std::string id = *f.model.currentPresetId();
    // The record is read before the nudge, so the exported text must match the preset as stored
    // and not the editor's moved box.
    const Json stored = f.stored(id);
    f.model.selectBox(0);
    f.model.nudgeSelectedBox(1, 0);
    PanelFixture::press(f.button(QStringLiteral("Export preset")));
    const QString fileName = QString::fromStdString(records::presetFileName(f.nameAt(0)));
    ASSERT_TRUE(waitUntil([&] { return f.services.downloads.downloaded.contains(fileName); }, 30000));
    const QString text = f.services.downloads.downloaded.value(fileName);
    // The comparison is on the exact text, so the indentation of two and the order of the keys are
    // part of what is checked.
    EXPECT_EQ(text.toStdString(), stored.dump(2));
    EXPECT_EQ(f.operationError, QString());
}

TEST(PresetPanel, ImportRefusesWhatIsNoPresetAndChangesNothing) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;  // null: the parser's own message
    };
    // 300 brackets inside the outer object make 301 levels, well past the 256 named in the
    // message. The brackets are balanced, so depth is the only thing wrong with the text.
    const std::string deep = R"({"name":"A","superSource":)" + std::string(300, '[') + std::string(300, ']') + "}";
    const Case cases[] = {
        {"no name", R"({"superSource":{"id":0,"boxes":[]}})", "The selected file is not an Orvane preset"},
        {"name not a string", R"({"name":3,"superSource":{}})", "The selected file is not an Orvane preset"},
        {"no superSource", R"({"name":"A"})", "The selected file is not an Orvane preset"},
        {"not an object", R"([1,2])", "The selected file is not an Orvane preset"},
        {"not JSON", "{name:", nullptr},
        {"text after the preset", std::string(R"({"name":"A","superSource":{}})") + '\0' + "{{{", nullptr},
        {"nested too deep", deep, "The JSON is nested deeper than 256 levels"},
    };
    // A new fixture for each case starts with an empty list, store and error, so nothing left by
    // one refusal can satisfy the checks of the next.
    for (const Case& c : cases) {
        PanelFixture f;
        // The length is passed explicitly because one case has a zero byte in its text. Converted
        // as a plain C string it would end there, leaving a complete preset that ought to import.
        f.services.textFiles.files[QStringLiteral("/in/p.json")] = QString::fromUtf8(c.text.data(), qsizetype(c.text.size()));
        f.services.fileDialogs.answers.push_back(QStringLiteral("/in/p.json"));
        PanelFixture::press(f.button(QStringLiteral("Import preset")));
        // The error text doubles as the sign that the import is over; only then does an empty
        // library mean the file was refused. For the cases without a message of their own, a
        // non-empty error is enough.
        ASSERT_TRUE(waitUntil([&] { return !f.operationError.isEmpty(); }, 30000)) << c.name;
        if (c.message) {
            EXPECT_EQ(f.operationError, QString::fromUtf8(c.message)) << c.name;
        }
        EXPECT_TRUE(f.link.presetList().empty()) << c.name;
        EXPECT_TRUE(f.link.offlineStore().summaries().empty()) << c.name;
        EXPECT_FALSE(f.model.libraryModified()) << c.name;
    }
}

TEST(PresetPanel, ImportStoresThePresetFirstAndLoadsIt) {
    PanelFixture f;
    // A preset already in the library makes the order visible: "Imported" at row 0 proves it was
    // put ahead of "Old".
    addNamed(f, QStringLiteral("Old"));
    Json file = Json::parse(R"({"id":"theirs","name":"Imported","squareGrid":true,"squareGridSubdivisions":12})");
    file["superSource"] = fourBoxes();
    f.services.textFiles.files[QStringLiteral("/in/p.json")] = QString::fromStdString(file.dump());
    f.services.fileDialogs.answers.push_back(QStringLiteral("/in/p.json"));
    // Pressed the way a screen reader does, through the button it names "Import preset".
    QAccessibleInterface* import = orvane::testing::findAccessible(f.window.get(), QAccessible::Button, QStringLiteral("Import preset"));
    ASSERT_TRUE(import && import->actionInterface());
    // The accessible name and the visible text differ on purpose of this check: a screen reader
    // hears "Import preset" while the button still reads "Import".
    EXPECT_EQ(qobject_cast<QAbstractButton*>(import->object())->text(), QStringLiteral("Import")) << "the visible text stays";
    EXPECT_EQ(import->text(QAccessible::Description), QString());
    import->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(waitUntil([&] { return f.model.currentPresetName() == std::string("Imported"); }, 30000))
        << f.operationError.toStdString();
    EXPECT_EQ(f.nameAt(0), "Imported");
    EXPECT_NE(f.link.presetList().at(0).id, "theirs") << "the stored copy gets its own id";
    // 100 is the x of box 0 in fourBoxes(), so the file's layout has reached the editor and not
    // just the library.
    EXPECT_EQ(f.model.state().poses[0].x, 100);
    EXPECT_TRUE(f.model.grid().squareGrid);
    EXPECT_TRUE(f.model.libraryModified());
}

TEST(PresetPanel, ARowLoadsItsPresetFromThePictureOrTheNameArea) {
    PanelFixture f;
    const std::string id = addNamed(f, QStringLiteral("Wide"));
    ASSERT_TRUE(f.rowsOpen());
    QAbstractButton* picture = f.button(QStringLiteral("Load Wide"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->toolTip(), QStringLiteral("Wide layout"));
    QTest::mouseClick(picture, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return f.model.currentPresetId() == id; }, 30000));

    f.model.presetDeleted(id);  // unbind, so the next load shows
    QWidget* nameArea = nullptr;
    // The picture and the name area carry the same accessible name, so the second one is found by
    // walking the widgets and leaving out the picture.
    for (QWidget* w : f.window->findChildren<QWidget*>())
        if (w->accessibleName() == QStringLiteral("Load Wide") && w != picture) nameArea = w;
    ASSERT_TRUE(nameArea);
    nameArea->setFocus(Qt::TabFocusReason);
    QTest::keyClick(nameArea, Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return f.model.currentPresetId() == id; }, 30000));
}

// The name area of the row of that name (it shares its label with the picture).
QWidget* nameAreaOf(PanelFixture& f, const QString& name) {
    QAbstractButton* picture = f.button(QStringLiteral("Load ") + name);
    // Works by exclusion: the button lookup gives the picture, and another widget with the same
    // label is the name area. The result is null when there is none, so callers assert on it.
    for (QWidget* w : f.window->findChildren<QWidget*>())
        if (w->accessibleName() == QStringLiteral("Load ") + name && w != picture) return w;
    return nullptr;
}

// A point of `widget` in its window, where a pointer press lands on whatever is on top there.
QPoint inWindow(QWidget* widget, QPoint at) { return widget->mapTo(widget->window(), at); }

TEST(PresetPanel, TheNameAreaLoadsOnAClickNotOnThePressAlone) {
    PanelFixture f;
    const std::string id = addNamed(f, QStringLiteral("Wide"));
    ASSERT_TRUE(f.rowsOpen());
    QWidget* nameArea = nameAreaOf(f, QStringLiteral("Wide"));
    ASSERT_TRUE(nameArea);
    // The events go to the window and not to the name area, so Qt decides which widget lies under
    // the point, as it does for a real pointer.
    QWindow* screen = f.window->windowHandle();
    const QPoint name = inWindow(nameArea, QPoint(10, nameArea->height() - 5));

    // The report count rises as an action starts, so it can be compared right after the event. The
    // model's current preset would change only later and could not show at once that nothing was
    // started.
    const int before = f.operationReports;
    QTest::mousePress(screen, Qt::LeftButton, {}, name);
    EXPECT_EQ(f.operationReports, before) << "a press alone loads nothing";
    QTest::mouseMove(screen, inWindow(f.window.get(), QPoint(2, 2)));
    QTest::mouseRelease(screen, Qt::LeftButton, {}, inWindow(f.window.get(), QPoint(2, 2)));
    EXPECT_EQ(f.operationReports, before) << "a press released off the row loads nothing";

    QTest::mouseClick(screen, Qt::LeftButton, {}, name);
    // Exactly one more report: the click starts a single load, and the earlier press and release
    // added none.
    EXPECT_EQ(f.operationReports, before + 1);
    EXPECT_TRUE(waitUntil([&] { return f.model.currentPresetId() == id; }, 30000));
}

TEST(PresetPanel, PressesAndKeysInsideARenameNeverLoadTheRow) {
    PanelFixture f;
    addNamed(f, QStringLiteral("Wide"));
    ASSERT_TRUE(f.rowsOpen());
    PanelFixture::press(f.button(QStringLiteral("Rename Wide")));
    QLineEdit* field = f.renameField();
    ASSERT_TRUE(field);
    QAbstractButton* save = f.button(QStringLiteral("Save Wide name"));
    QAbstractButton* cancel = f.button(QStringLiteral("Cancel rename"));
    ASSERT_TRUE(save && cancel);
    QWindow* screen = f.window->windowHandle();
    const int before = f.operationReports;

    // A press in the gap between the field and Save, and one on Save while it is disabled.
    const QPoint gap((field->geometry().right() + save->geometry().left()) / 2, field->geometry().center().y());
    // The gap is the midpoint between the field's right edge and Save's left edge, in their
    // parent's coordinates: edges at 200 and 206 would give 203. It is therefore mapped from the
    // parent, not from the field.
    QTest::mouseClick(screen, Qt::LeftButton, {}, field->parentWidget()->mapTo(f.window.get(), gap));
    field->selectAll();
    // A single blank replaces the selected name, which is what disables Save for the click that
    // follows.
    QTest::keyClick(field, Qt::Key_Space);
    ASSERT_FALSE(save->isEnabled());
    QTest::mouseClick(screen, Qt::LeftButton, {}, inWindow(save, save->rect().center()));
    EXPECT_EQ(f.operationReports, before) << "nothing loaded";

    // Enter on the focused Cancel cancels, and on the focused Save saves: neither loads.
    cancel->setFocus(Qt::TabFocusReason);
    // Sent to the window, so the key travels to whichever widget has the focus, here Cancel.
    QTest::keyClick(screen, Qt::Key_Return);
    EXPECT_FALSE(f.renameField()) << "Enter on Cancel cancels";
    EXPECT_EQ(f.operationReports, before) << "nothing loaded";
    PanelFixture::press(f.button(QStringLiteral("Rename Wide")));
    f.renameField()->selectAll();
    QTest::keyClicks(f.renameField(), QStringLiteral("Tight"));
    f.button(QStringLiteral("Save Wide name"))->setFocus(Qt::TabFocusReason);
    // Key_Enter is the keypad's key, while the cancel above used Key_Return, so both keys are
    // covered between them.
    QTest::keyClick(screen, Qt::Key_Enter);
    // Cancelling and reopening the rename added no report, so the count is still the one taken at
    // the start plus the save.
    EXPECT_EQ(f.operationReports, before + 1) << "the rename reports once; nothing loaded";
    EXPECT_TRUE(waitUntil([&] { return f.nameAt(0) == "Tight"; }, 30000));
    EXPECT_EQ(f.model.currentPresetId(), std::nullopt);
}

TEST(PresetPanel, ALoadWaitingOnASlowDaemonTouchesNothingOnceTheWindowHasClosed) {
    using namespace link::testing;
    // Requests for a single preset are held open without an answer, and other paths get a 404. The
    // load therefore stays pending for as long as the test needs.
    StubServer daemon([](const StubRequest& request) {
        StubResponse held;
        held.hang = true;
        if (request.path.startsWith("/api/v1/presets/")) return held;
        return json(404, R"({"error":"not here"})");
    });
    // The services are declared before the link that uses them and so outlive it. Link, model and
    // window are held by pointers so that the test can destroy them in an order of its own.
    platform::fakes::FakeServices services;
    auto link = std::make_unique<link::DaemonLink>(services.services(), daemon.address());
    // The row is put into the list directly, since this server answers a request for the listing
    // with a 404.
    link->setPresetList(records::readSummaryRows(Json::parse(R"([{"id":"p-1","name":"Wide","createdAt":"2025-12-14T16:59:00.000Z",
        "updatedAt":"2025-12-14T16:59:00.000Z","superSource":{"id":0,"boxes":[]}}])")));
    auto model = std::make_unique<orvane::presets::EditorModel>();
    auto window = std::make_unique<QWidget>();
    // The error panel goes with the window.
    auto* errorText = new QLabel(window.get());
    auto* layout = new QVBoxLayout(window.get());
    // The panel is created without a parent; adding it to the layout makes it a child of the
    // window, so closing the window destroys it together with the label its callback writes to.
    layout->addWidget(new PresetPanel(*model, *link, services.services(),
                                      [errorText](const QString& message) { errorText->setText(message); }));
    window->resize(315, 600);
    window->show();
    QAbstractButton* picture = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        QAccessibleInterface* found = orvane::testing::findAccessible(window.get(), QAccessible::Button, QStringLiteral("Load Wide"));
        picture = found ? qobject_cast<QAbstractButton*>(found->object()) : nullptr;
        return picture != nullptr;
    }, 30000));
    QTest::mouseClick(picture, Qt::LeftButton);
    // Waits until the server really holds the request, so that the window closes in the middle of
    // a load and not before it was sent.
    ASSERT_TRUE(waitUntil([&] { return daemon.heldCount() == 1; }, 30000));

    // The window closes while the daemon holds the answer, then the editor's link with it.
    window.reset();
    // The panel works on this model and link, so they may go only after the window. No expectation
    // follows: the test is that tearing down with a load pending does not reach into a deleted
    // object.
    model.reset();
    link.reset();
}

// The open popup menu's entry of that text, once the menu shows.
QAction* menuEntry(const QString& text) {
    QAction* found = nullptr;
    // The result of the wait is dropped because found tells the same: it stays null if no menu
    // with that entry opens within five seconds, and callers assert on it.
    waitUntil([&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            for (QAction* action : menu->actions())
                if (action->text() == text) found = action;
        return found != nullptr;
    }, 5000);
    return found;
}

TEST(PresetPanel, ARowsMenuCopiesTheCommandThatRecallsItsPresetLive) {
    PanelFixture f;
    const std::string id = addNamed(f, QStringLiteral("Wide"));
    ASSERT_TRUE(f.rowsOpen());
    const QString copyText = QStringLiteral("Copy recall command");
    // The id goes into the address unchanged here; ids that need escaping are covered by the next
    // test.
    const QString expected = recallCommand(f.link.client().baseAddress() + QStringLiteral("/api/v1/presets/") +
                                           QString::fromStdString(id) + QStringLiteral("/recalls"));

    // From the pointer: a right click on the picture, through the window as the
    // platform delivers it.
    QAbstractButton* picture = f.button(QStringLiteral("Load Wide"));
    ASSERT_TRUE(picture);
    // The click is sent to the native window, so the window has to be exposed first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    QTest::mouseClick(f.window->windowHandle(), Qt::RightButton, {},
                      picture->mapTo(f.window.get(), picture->rect().center()));
    QAction* copy = menuEntry(copyText);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->toolTip(), QStringLiteral("Copy a curl command that recalls Wide live"));
    QAccessibleInterface* entry = orvane::testing::findAccessible(QApplication::activePopupWidget(), QAccessible::MenuItem, copyText);
    ASSERT_TRUE(entry) << "the entry is named for assistive technology";
    // Chooses the entry through its accessibility action, while the keyboard half below triggers
    // the QAction itself, so both ways lead to the same copied text.
    entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(waitUntil([&] { return !f.services.clipboard.text.isEmpty(); }, 30000));
    EXPECT_EQ(f.services.clipboard.text, expected);
    EXPECT_TRUE(f.operationError.isEmpty()) << f.operationError.toStdString();

    // From the keyboard: the menu key on the focused name area.
    f.services.clipboard.text.clear();
    QWidget* nameArea = nullptr;
    for (QWidget* w : f.window->findChildren<QWidget*>())
        if (w->accessibleName() == QStringLiteral("Load Wide") && w != picture) nameArea = w;
    ASSERT_TRUE(nameArea);
    nameArea->setFocus(Qt::TabFocusReason);
    QTest::keyClick(nameArea, Qt::Key_Menu);
    copy = menuEntry(copyText);
    ASSERT_TRUE(copy);
    // trigger() runs the connected code before it returns, so the clipboard is checked without a
    // wait. It was emptied above, so the text can only come from this second copy.
    copy->trigger();
    EXPECT_EQ(f.services.clipboard.text, expected);
    EXPECT_FALSE(f.model.currentPresetId()) << "the menu loads nothing";
}

// Ids that came from a show file are not always the daemon's own: each goes into the
// address as one path segment, and one that cannot be addressed is reported.
TEST(PresetPanel, ARecallCommandAddressesAnOddIdAsOneSegmentOrSaysItCannot) {
    struct Case {
        const char* name;
        const char* id;
        const char* segment;  // nothing: refused
    };
    // In the first id the quote becomes %27, the blank %20 and the slash %2F; a bare slash would
    // split the id into two segments. The id ".." has nothing to escape, but as a segment it means
    // the parent folder, so it is refused.
    const std::vector<Case> cases = {
        {"quote, slash and blank", "it's a/b", "it%27s%20a%2Fb"},
        {"query and fragment marks", "x?y#z", "x%3Fy%23z"},
        {"the parent folder", "..", nullptr},
    };
    for (const auto& c : cases) {
        PanelFixture f;
        // The clipboard starts with a known text, so a refusal can be seen to leave it alone and
        // not merely to copy nothing new.
        f.services.clipboard.text = QStringLiteral("kept");
        f.panel->actions().copyRecallCommand(c.id);
        if (c.segment) {
            EXPECT_EQ(f.services.clipboard.text,
                      recallCommand(f.link.client().baseAddress() + QStringLiteral("/api/v1/presets/") +
                                    QString::fromLatin1(c.segment) + QStringLiteral("/recalls")))
                << c.name;
            EXPECT_TRUE(f.operationError.isEmpty()) << c.name;
        } else {
            EXPECT_EQ(f.services.clipboard.text, QStringLiteral("kept")) << c.name;
            // The message quotes the id, and it is written out for "..", the one refused case. A
            // further refused id in the table would need its own expected text.
            EXPECT_EQ(f.operationError, QStringLiteral("The preset id \"..\" cannot be sent to the daemon")) << c.name;
        }
    }
}

TEST(PresetPanel, ARecallTheDaemonPlaysShowsItsProgressUntilItEnds) {
    PanelFixture f;
    // The bar is in the accessibility tree even while hidden, so one lookup at the start serves
    // for the whole test.
    auto* bar = f.find<QProgressBar>(QAccessible::ProgressBar, QStringLiteral("Recall progress"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->toolTip(), QStringLiteral("Recall progress"));
    EXPECT_FALSE(f.isShown(bar));
    link::DaemonEvents& events = f.link.events();
    const link::RecallEvent recall{QStringLiteral("p1"), true, 1000, false};

    // The clock is set before the event, because progress is counted from the time at which the
    // start is heard. The checks follow the emit directly, so the bar has to react within it.
    f.services.clock.nowMs = 5000;
    emit events.recallStarted(recall);
    EXPECT_TRUE(f.isShown(bar));
    EXPECT_EQ(bar->value(), 0);
    // The frame timer redraws from the clock.
    f.services.clock.nowMs = 5250;
    // 5250 less the start at 5000 is 250 of the event's 1000, which the bar shows as 250. The
    // clock is fake, but the frame timer runs in real time, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return bar->value() == 250; }, 30000)) << bar->value();

    // The end of another recall leaves it; its own end fills it, and it goes a moment later.
    emit events.recallFinished({QStringLiteral("p0"), true, 1000, true});
    EXPECT_EQ(bar->value(), 250);
    // At 5900 the clock alone would put the bar at 900, so the 1000 below can only come from the
    // recall's end.
    f.services.clock.nowMs = 5900;
    emit events.recallFinished(recall);
    EXPECT_EQ(bar->value(), 1000);
    EXPECT_TRUE(f.isShown(bar));
    // The time the full bar stays is counted from the finish at 5900, not from the start at 5000.
    f.services.clock.nowMs = 5900 + kFinishedShownMs;
    ASSERT_TRUE(waitUntil([&] { return !f.isShown(bar); }, 30000));

    // With the stream gone no end will be heard: the bar goes at once.
    emit events.recallStarted(recall);
    ASSERT_TRUE(f.isShown(bar));
    emit events.streamingChanged(false);
    EXPECT_FALSE(f.isShown(bar));
}

TEST(PresetPanel, TenThousandPresetsOpenControlsOnlyForTheRowsOnScreen) {
    PanelFixture f;
    // The rows have only an id and a name and go straight into the list, past the store, so the
    // test measures the view and not the making of ten thousand records.
    std::vector<records::SummaryRow> rows(10000);
    for (int i = 0; i < int(rows.size()); ++i) {
        rows[std::size_t(i)].id = "id-" + std::to_string(i);
        rows[std::size_t(i)].name = "Preset " + std::to_string(i);
    }
    f.link.presetList().replaceAll(std::move(rows));
    ASSERT_TRUE(f.rowsOpen());
    PresetListView* list = f.panel->listView();
    // The two extra rows allow for some beyond the most the view shows at once. The bound does not
    // depend on the list's length, which is the property being checked.
    EXPECT_LE(list->openRows().size(), std::size_t(PresetListView::kMaxShownRows + 2));
    EXPECT_TRUE(f.button(QStringLiteral("Delete Preset 0")));
    EXPECT_FALSE(f.button(QStringLiteral("Delete Preset 5000")));

    list->scrollToBottom();
    // Names count from 0, so 9999 is the last row. Its button exists only once the view has opened
    // that row, which happens after the scroll.
    ASSERT_TRUE(waitUntil([&] { return f.button(QStringLiteral("Delete Preset 9999")) != nullptr; }, 30000));
    EXPECT_FALSE(f.button(QStringLiteral("Delete Preset 0"))) << "rows scrolled away close their controls";
    EXPECT_LE(list->openRows().size(), std::size_t(PresetListView::kMaxShownRows + 2));
}

}  // namespace
}  // namespace orvane::ui::library::testing
