// The canvas header's duration field, Preview and Apply, as real widgets over a scripted
// daemon.

#include "editor/ui/canvas/TransitionControls.h"

#include "core/editor/PresetRecords.h"
#include "editor/presets/ApplyAction.h"
#include "editor/ui/canvas/CanvasPreview.h"
#include "editor/ui/canvas/CanvasView.h"
#include "editor/ui/canvas/SuperSourceChooser.h"
#include "editor/widgets/ErrorSlots.h"
#include "editor/widgets/NumberField.h"
#include "tests/editor/link/ConnectionTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace orvane::canvas {
namespace {

using link::testing::json;
using link::testing::StubResponse;
using link::testing::waitUntil;

// Builds the body of a recall answer with one action for each box, in box order: {"move", "exit"}
// becomes a plan whose actions are move, then exit. The words go in unescaped, so pass plain ones.
// The body says live true whatever the case, which lets the tests below tell where the summary
// takes its own live from.
QByteArray recallAnswer(std::initializer_list<const char*> actions) {
    QByteArray list;
    // The comma depends on the list so far: empty before the first action, so none leads it.
    for (const char* a : actions) list += QByteArray(list.isEmpty() ? "" : ",") + R"({"action":")" + a + R"("})";
    return R"({"live":true,"plan":{"actions":[)" + list + "]}}";
}

// The header's controls with everything they act on, over a scripted daemon.
struct Header : link::testing::StoreFixture {
    // The client takes its address from the daemon in its initialiser, so the daemon has to be
    // declared above it.
    explicit Header(link::DaemonLimits limits = {}) : client(store, daemon.server.address(), limits) {}
    // Polling ends while all the members still exist. They are then destroyed from the bottom up:
    // the controls first, the daemon last.
    ~Header() { connection.stopPolling(); }

    // Scripts the status answer, makes the connection ask for it and waits until the connection
    // holds it. The assertions return only from this helper: after a failed wait the test is
    // marked failed but its next lines still run.
    void receiveStatus(const QByteArray& status) {
        daemon.answers["GET /api/v1/status"] = json(200, status);
        // Counted before polling starts or restarts, so the wait below can tell a new request from
        // the old ones.
        const auto before = daemon.count("GET /api/v1/status");
        if (before == 0)
            connection.startStatus();
        else
            connection.restartPolling();
        // From the second call on, a status is already held from the call before, so this wait
        // alone would pass with the old one. The next wait compares the connection text with the
        // one just scripted. When two statuses in a row share that text, it passes at once.
        ASSERT_TRUE(waitUntil([&] { return daemon.count("GET /api/v1/status") > before && connection.status(); }, 10000));
        ASSERT_TRUE(waitUntil([&] { return connection.status()->connection == QString::fromUtf8(link::parseJson(status.toStdString()).value()["connection"].get<std::string>().c_str()); }, 10000));
    }
    // Everything but the reads, in the order the server lists its requests, so polling never
    // changes the count and the tests can take back() as the latest write.
    QList<link::testing::StubRequest> writes() const {
        QList<link::testing::StubRequest> out;
        for (const auto& r : daemon.server.requests())
            if (r.method != "GET") out << r;
        return out;
    }
    // Goes through the real button, which ignores clicks while it is disabled, so a test has to
    // set a current preset first.
    void clickApply() { QTest::mouseClick(controls.applyButton(), Qt::LeftButton); }

    // Each member holds references to ones above it, so the order of declaration is also the order
    // they depend on each other. Moving one up would hand it an object not yet built.
    link::testing::ScriptedDaemon daemon;
    link::DaemonClient client;
    link::ConnectionController connection{client};
    presets::EditorModel model;
    ui::ErrorSlots errors;
    ui::ApplyAction apply{model, client, connection, errors};
    CanvasView view{model};
    // The step the preview asked to have run on its next frame. Tests that install a frame request
    // store it here and run it by hand, so no real frame timing is involved.
    std::function<void()> pendingFrame;
    // The preview reads the switcher's state through the client when it starts and reports a
    // failure into the same error slot that Apply uses.
    CanvasPreview preview{view, model, clock,
                          [this] { return client.getState(); },
                          [this](const QString& message) { errors.setOperationError(message); }};
    TransitionControls controls{model, preview, apply, connection};
};

// The first half reads the header as built; the second shows that Apply's enabled state follows
// the model without any further call.
TEST(TransitionControls, LookLabelsAndLimits) {
    Header h;
    ui::NumberField* field = h.controls.durationField();
    EXPECT_EQ(field->accessibleName(), "Preset transition duration");
    EXPECT_EQ(field->text(), "1000");
    h.controls.show();
    EXPECT_EQ(field->width(), 48);
    // The alignment also carries a vertical flag, so only the right bit is compared.
    EXPECT_EQ(field->alignment() & Qt::AlignRight, Qt::AlignRight);
    QStringList labels;
    for (QLabel* label : h.controls.findChildren<QLabel*>()) labels << label->text();
    EXPECT_EQ(labels, (QStringList{"Transition", "ms"}));
    EXPECT_EQ(h.controls.previewButton()->text(), "Preview");
    EXPECT_EQ(h.controls.previewButton()->toolTip(), "Preview the current editor layout");
    EXPECT_EQ(h.controls.previewButton()->property("orvaneRole").toString(), "positive");
    EXPECT_EQ(h.controls.applyButton()->text(), "Apply");
    EXPECT_EQ(h.controls.applyButton()->property("orvaneRole").toString(), "negative");
    EXPECT_TRUE(h.controls.previewButton()->isEnabled());
    // Apply needs a current preset.
    EXPECT_FALSE(h.controls.applyButton()->isEnabled());
    h.model.setCurrentPreset(std::string("p1"), std::string("One"));
    EXPECT_TRUE(h.controls.applyButton()->isEnabled());
    // Deleting the preset that is current takes the binding away, and the button goes back to
    // disabled.
    h.model.presetDeleted("p1");
    EXPECT_FALSE(h.controls.applyButton()->isEnabled());
}

// Steps follow keystrokes, not finished entries. "25" passes through 2 and then 25, which makes
// two steps; "0" typed over the selection makes a third. Undoing twice therefore gives 25 and then
// 2, not the starting 1000.
TEST(TransitionControls, EachDurationChangeIsOneStepAndZeroIsAccepted) {
    Header h;
    ui::NumberField* field = h.controls.durationField();
    field->setFocus();
    // Without the selection the digits would be added to the 1000 already there.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("25"));
    EXPECT_EQ(h.model.state().transitionDurationMs, 25);
    EXPECT_TRUE(h.model.editorModified());
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("0"));
    EXPECT_EQ(h.model.state().transitionDurationMs, 0);
    // Zero has to reach the motion settings as zero, not be taken for a missing value.
    EXPECT_EQ(presets::motionBlock(h.model.state()).boxes[2].durationMs, 0);
    h.model.undo();
    EXPECT_EQ(h.model.state().transitionDurationMs, 25);
    // The field is rewritten from the model on undo, though it was the field that made the edit.
    EXPECT_EQ(field->text(), "25");
    h.model.undo();
    EXPECT_EQ(h.model.state().transitionDurationMs, 2);
    // A negative entry stops at the minimum.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("-"));
    EXPECT_GE(h.model.state().transitionDurationMs, 0);
}

// No preset is set here, so the tooltip is kept up to date even while the button is disabled. The
// two statuses come in turn to the same header, which shows that the text follows a change and is
// not fixed at the start.
TEST(TransitionControls, TheApplyTooltipSaysWhetherTheRecallWillBeLive) {
    Header h;
    h.receiveStatus(link::testing::kMockConnected);
    EXPECT_TRUE(h.apply.live());
    EXPECT_EQ(h.controls.applyButton()->toolTip(), "Apply the selected layout to the ATEM");
    h.receiveStatus(link::testing::kDisconnected);
    EXPECT_FALSE(h.apply.live());
    EXPECT_EQ(h.controls.applyButton()->toolTip(), "Apply to mock ATEM");
}

// On air matters only while a recall would be live: it is set, cleared, then set again before the
// switcher goes away, and the mock text wins.
TEST(TransitionControls, TheApplyTooltipSaysALiveApplyIsSeenOnAir) {
    Header h;
    h.receiveStatus(link::testing::kMockConnected);
    h.apply.setOnAir(true);
    EXPECT_EQ(h.controls.applyButton()->toolTip(), "Apply live: the SuperSource is on air");
    h.apply.setOnAir(false);
    EXPECT_EQ(h.controls.applyButton()->toolTip(), "Apply the selected layout to the ATEM");
    // Without a switcher nothing is live, whatever was last said of the air.
    h.apply.setOnAir(true);
    h.receiveStatus(link::testing::kDisconnected);
    EXPECT_EQ(h.controls.applyButton()->toolTip(), "Apply to mock ATEM");
}

TEST(Apply, SendsTheEditedLayoutUnderThePresetAndSummarisesTheAnswer) {
    // The summary counts the actions other than "unchanged": enter, exit and source make 3, a
    // single move gives the singular "box", and none gives "0 boxes". Its first word comes from
    // the status, not from the answer: the disconnected case expects "Mock" though recallAnswer
    // says live true.
    struct Case {
        const char* name;
        QByteArray status;
        QByteArray answer;
        bool live;
        QString summary;
    };
    const Case cases[] = {
        {"one box", link::testing::kMockConnected, recallAnswer({"unchanged", "move", "unchanged", "unchanged"}), true,
         "Live recall completed: 1 box changed"},
        {"disconnected", link::testing::kDisconnected, recallAnswer({"enter", "exit", "unchanged", "source"}), false,
         "Mock recall completed: 3 boxes changed"},
        {"nothing changed", link::testing::kMockConnected,
         recallAnswer({"unchanged", "unchanged", "unchanged", "unchanged"}), true, "Live recall completed: 0 boxes changed"},
    };
    for (const Case& c : cases) {
        Header h;
        h.daemon.answers["POST /api/v1/recalls"] = json(200, c.answer);
        h.receiveStatus(c.status);
        h.model.setCurrentPreset(std::string("p1"), std::string("One"));
        // Edited after binding, without Update.
        h.model.selectBox(2);
        h.model.editableWorkingPose().x = 1234;
        h.model.commitWorkingPose();
        // The transition start and the border are both changed before one commitEdit. The border
        // is an optional and has to be given a value before its width can be set.
        h.model.editableState().transitionStarts[1] = 0.25;
        h.model.editableState().look.border = geometry::SuperSourceBorder{};
        h.model.editableState().look.border->outerWidth = 300;
        h.model.commitEdit();
        ASSERT_TRUE(h.model.editorModified());
        QStringList summaries;
        QObject::connect(&h.apply, &ui::ApplyAction::recallSummaryChanged, [&](const QString& s) { summaries << s; });

        h.clickApply();
        ASSERT_TRUE(waitUntil([&] { return !h.apply.recallSummary().isEmpty(); }, 10000)) << c.name;
        EXPECT_EQ(h.apply.recallSummary(), c.summary) << c.name;
        // Exactly one signal is expected: the summary is empty from the start, so clearing it when
        // Apply begins must not announce an empty text.
        EXPECT_EQ(summaries, QStringList{c.summary}) << c.name;
        EXPECT_TRUE(h.errors.operationError().isEmpty()) << c.name;

        // One request, the recall, nothing stored.
        const auto writes = h.writes();
        ASSERT_EQ(writes.size(), 1) << c.name;
        EXPECT_EQ(writes[0].path, "/api/v1/recalls") << c.name;
        const presets::Json body = link::parseJson(writes[0].body.toStdString()).value();
        // The expected body is built from the model with the same block writers, then compared
        // whole as text, so an extra key such as superSourceId fails too. The literal 1234 and 300
        // below do not depend on those writers and would catch a value lost by them.
        presets::Json expected;
        expected["presetId"] = "p1";
        expected["live"] = c.live;
        expected["superSource"] = presets::superSourceBlock(h.model.state().poses, h.model.state().look);
        expected["motion"] = motion::writeMotionSettings(presets::motionBlock(h.model.state()));
        EXPECT_EQ(body.dump(), expected.dump()) << c.name;
        EXPECT_EQ(body["superSource"]["boxes"][2]["x"], 1234) << c.name;
        EXPECT_EQ(body["superSource"]["border"]["outerWidth"], 300) << c.name;
        // Only the border was given to the look, and a part the preset does not carry is left out
        // of the body.
        EXPECT_FALSE(body["superSource"].contains("art")) << c.name;
        // Applying is not saving: the edits still count as modified and the preset stays current.
        EXPECT_TRUE(h.model.editorModified()) << c.name;
        EXPECT_FALSE(h.model.libraryModified()) << c.name;
        EXPECT_EQ(h.model.currentPresetId(), std::optional<std::string>("p1")) << c.name;
    }
}

TEST(Apply, AFailureLeavesTheSummaryEmptyAndNothingHappensWithoutAStatus) {
    Header h;
    h.model.setCurrentPreset(std::string("p1"), std::string("One"));
    // Called directly because the test is about the action, not the button: with a preset but no
    // status it must return without a request and without an error.
    h.apply.applyLayout();  // no status yet
    EXPECT_TRUE(h.writes().isEmpty());
    EXPECT_TRUE(h.errors.operationError().isEmpty());

    h.daemon.answers["POST /api/v1/recalls"] = json(200, recallAnswer({"move", "move", "move", "move"}));
    h.receiveStatus(link::testing::kMockConnected);
    h.clickApply();
    ASSERT_TRUE(waitUntil([&] { return !h.apply.recallSummary().isEmpty(); }, 10000));

    h.daemon.answers["POST /api/v1/recalls"] = json(503, R"({"error":"busy"})");
    // Seeded so that an old error would be noticed. The wait below ends at the first text it
    // finds, so if Apply left "earlier" in place the comparison with "Daemon returned 503" would
    // fail.
    h.errors.setOperationError(QStringLiteral("earlier"));
    h.clickApply();
    // The summary goes when Apply starts, and the failure stays in the error slot.
    EXPECT_TRUE(h.apply.recallSummary().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !h.errors.operationError().isEmpty(); }, 10000));
    EXPECT_EQ(h.errors.operationError(), "Daemon returned 503");
    EXPECT_TRUE(h.apply.recallSummary().isEmpty());
}

// The client's bound covers reaching the daemon, not how long a recall takes. The stub holds the
// request open until releaseHeld, so the test decides when the answer comes.
TEST(Apply, ARecallAnsweredLongAfterItWasTakenIsReportedWhenItEnds) {
    // Long enough that a busy machine still hands the request over within it.
    constexpr int kReachMs = 2000;
    Header h(link::DaemonLimits{.reachMs = kReachMs, .statusMs = 5000});
    h.daemon.answers["POST /api/v1/recalls"] = StubResponse{200, {}, false, true};
    h.receiveStatus(link::testing::kMockConnected);
    h.model.setCurrentPreset(std::string("p1"), std::string("One"));
    h.clickApply();
    ASSERT_TRUE(waitUntil([&] { return h.daemon.server.heldCount() == 1; }, 10000));
    // Past the client's bound on reaching the daemon (started at the click, before the
    // daemon held the request), the recall is still awaited.
    bool boundPassed = false;
    // 3000 ms against a bound of 2000, counted from after the click, so the bound has passed when
    // the flag is set. Waiting through waitUntil keeps the event loop running, where a timeout
    // would show itself.
    QTimer::singleShot(kReachMs * 3 / 2, Qt::PreciseTimer, [&] { boundPassed = true; });
    ASSERT_TRUE(waitUntil([&] { return boundPassed; }, 30000));
    EXPECT_TRUE(h.errors.operationError().isEmpty());
    h.daemon.server.releaseHeld(json(200, recallAnswer({"move", "unchanged", "unchanged", "unchanged"})));
    ASSERT_TRUE(waitUntil([&] { return !h.apply.recallSummary().isEmpty(); }, 10000));
    EXPECT_EQ(h.apply.recallSummary(), "Live recall completed: 1 box changed");
    EXPECT_TRUE(h.errors.operationError().isEmpty());
}

TEST(TransitionControls, PreviewIsDisabledWhileItPlaysAndShowsAFailedRead) {
    Header h;
    // Catches the step instead of running it, so the preview stays in its playing state until the
    // test lets it go on.
    h.preview.setFrameRequest([&](std::function<void()> step) { h.pendingFrame = std::move(step); });
    h.daemon.answers["GET /api/v1/state"] =
        json(200, R"({"inputs":[],"superSources":[{"id":0,"boxes":[{"id":0,"enabled":true,"source":1,"x":0,"y":0,"size":400}]}]})");
    QPushButton* button = h.controls.previewButton();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(button->isEnabled());  // from the moment the read starts
    // A step is asked for only after the state has been read, so this also waits for the read to
    // finish.
    ASSERT_TRUE(waitUntil([&] { return bool(h.pendingFrame); }, 10000));
    // Everything else stays usable meanwhile.
    EXPECT_TRUE(h.controls.durationField()->isEnabled());
    // 100 seconds against the default duration of 1000 ms: the one step run next is already past
    // the end, so it finishes the preview.
    h.clock.nowMs += 100000;
    // Emptied before the call, so a step that asks for another frame does not overwrite the
    // function being run, and the last check can tell that the failed read asked for none.
    std::exchange(h.pendingFrame, {})();
    EXPECT_TRUE(button->isEnabled());

    h.daemon.answers["GET /api/v1/state"] = json(500, "");
    QTest::mouseClick(button, Qt::LeftButton);
    // The button is disabled as soon as it is clicked, so seeing it enabled again means the failed
    // read has ended.
    ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); }, 10000));
    EXPECT_EQ(h.errors.operationError(), "Daemon returned 500");
    EXPECT_FALSE(h.pendingFrame);
}

// Two SuperSources: the first with box 1 at x 0, the second with box 1 at x -800.
QByteArray stateWith(int superSources) {
    QByteArray list;
    // Box x is -800 times the id, so a pose read back tells which SuperSource it came from: 0 for
    // id 0, -800 for id 1.
    for (int id = 0; id < superSources; ++id) {
        presets::PerBox<geometry::BoxPose> poses{geometry::initialBoxPose(0), geometry::initialBoxPose(1),
                                                 geometry::initialBoxPose(2), geometry::initialBoxPose(3)};
        poses[0].enabled = true;
        poses[0].x = -800 * id;
        // Written with the block writer the presets use, then given the id that a state needs and
        // a preset's block lacks.
        presets::Json block = presets::superSourceBlock(poses);
        block["id"] = id;
        list += QByteArray(id ? "," : "") + QByteArray::fromStdString(block.dump());
    }
    return R"({"inputs":[],"superSources":[)" + list + "]}";
}

TEST(SuperSourceChooser, ShownOnlyWithMoreThanOneAndApplyAndPreviewThenUseTheChosenOne) {
    Header h;
    h.daemon.answers["POST /api/v1/recalls"] = json(200, recallAnswer({"move", "unchanged", "unchanged", "unchanged"}));
    h.receiveStatus(link::testing::kMockConnected);
    h.model.setCurrentPreset(std::string("p1"), std::string("One"));
    h.preview.setSuperSourceChoice([&] { return h.connection.chosenSuperSource(); });
    // Declared after the Header, so it is destroyed first and takes the chooser, its child, with
    // it while the connection still exists.
    QWidget header;
    auto* chooser = new SuperSourceChooser(h.connection, &header);
    // A child of a hidden window is never visible; without this the first visibility check would
    // pass for the wrong reason.
    header.show();
    // Needs at least one write, as back() on an empty list is not allowed. Each use follows a wait
    // for the recall's answer.
    const auto lastBody = [&] { return link::parseJson(h.writes().back().body.toStdString()).value(); };

    h.daemon.answers["GET /api/v1/state"] = json(200, stateWith(1));
    ASSERT_TRUE(link::testing::run(h.connection.refreshInputs()).ok());
    EXPECT_FALSE(chooser->isVisible()) << "one SuperSource: nothing to choose";
    h.clickApply();
    ASSERT_TRUE(waitUntil([&] { return !h.apply.recallSummary().isEmpty(); }, 10000));
    EXPECT_FALSE(lastBody().contains("superSourceId")) << "the daemon takes its own choice";

    h.daemon.answers["GET /api/v1/state"] = json(200, stateWith(2));
    ASSERT_TRUE(link::testing::run(h.connection.refreshInputs()).ok());
    ASSERT_TRUE(chooser->isVisible());
    QComboBox* choices = chooser->choices();
    EXPECT_EQ(choices->accessibleName(), "SuperSource");
    EXPECT_FALSE(choices->toolTip().isEmpty());
    ASSERT_EQ(choices->count(), 2);
    // The labels count from 1 while the ids sent to the daemon count from 0.
    EXPECT_EQ(choices->itemText(0), "1");
    EXPECT_EQ(choices->itemText(1), "2");
    EXPECT_EQ(choices->currentText(), "1");
    h.clickApply();
    // The write count tells this recall from the one before, and the summary, cleared at the
    // click, tells that it has been answered.
    ASSERT_TRUE(waitUntil([&] { return h.writes().size() == 2 && !h.apply.recallSummary().isEmpty(); }, 10000));
    EXPECT_EQ(lastBody()["superSourceId"], 0) << "with a choice, the chosen one is named";

    choices->setFocus();
    QTest::keyClick(choices, Qt::Key_Down);
    EXPECT_EQ(h.connection.chosenSuperSource(), 1);
    h.clickApply();
    ASSERT_TRUE(waitUntil([&] { return h.writes().size() == 3 && !h.apply.recallSummary().isEmpty(); }, 10000));
    EXPECT_EQ(lastBody()["superSourceId"], 1);

    // The preview starts from the chosen SuperSource's boxes.
    h.model.editableState().poses[0].enabled = true;
    h.model.commitEdit();
    h.preview.setFrameRequest([&](std::function<void()> step) { h.pendingFrame = std::move(step); });
    h.preview.startPreview();
    ASSERT_TRUE(waitUntil([&] { return bool(h.pendingFrame); }, 10000)) << h.errors.operationError().toStdString();
    // The clock has not been moved, so this frame is the start of the transition and shows the box
    // where the state had it. Reading the first SuperSource instead would give 0.
    std::exchange(h.pendingFrame, {})();
    ASSERT_TRUE(h.preview.lastFrame());
    EXPECT_EQ((*h.preview.lastFrame())[0].shown.x, -800);

    h.daemon.answers["GET /api/v1/state"] = json(200, stateWith(1));
    // The choice was 1 until now. With only id 0 left in the state it has to be dropped, or the
    // next recall would name a SuperSource that is gone.
    ASSERT_TRUE(link::testing::run(h.connection.refreshInputs()).ok());
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(h.connection.chosenSuperSource(), 0) << "a choice the switcher no longer has falls back to the first";
}

}  // namespace
}  // namespace orvane::canvas
