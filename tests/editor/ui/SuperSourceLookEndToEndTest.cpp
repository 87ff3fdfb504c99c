// The SuperSource's art and border end to end: the editor, the real daemon and atem-sim, the
// simulator's own log telling what it holds.

#include "core/geometry/ArtAndBorder.h"
#include "editor/presets/ApplyAction.h"
#include "editor/ui/Editor.h"
#include "editor/widgets/ErrorSlots.h"

#include "tests/editor/link/ConnectionTestSupport.h"
#include "tests/editor/ui/EditorOnSimulator.h"
#include "tests/support/Accessibility.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace orvane::ui {
namespace {

using geometry::ArtOption;
using geometry::BorderBevel;
using geometry::SuperSourceArt;
using geometry::SuperSourceBorder;
using link::testing::waitUntil;
using testing::findAccessible;

// The numbers after the stamp of the simulator's last log line of that kind for that
// SuperSource ("layout" lines carry SuperSource 0, "layout2" lines SuperSource 1).
std::optional<std::vector<int>> lastLogged(const QString& logPath, const QString& kind, int superSource) {
    // The whole log is read afresh on each call, so a caller polling through waitUntil sees lines
    // written since the last look. A log that can't be opened and one without a matching line both
    // give nullopt.
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    std::optional<std::vector<int>> last;
    // Layout lines tell the SuperSource by their first word, the other kinds by the first number
    // after the stamp, so the two are matched in different places.
    const bool layout = kind == QStringLiteral("layout");
    const QString word = layout && superSource == 1 ? QStringLiteral("layout2") : kind;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        // Three words are the least a line can have here: the word, the stamp and one number. That
        // leaves numbers with an element for front() to read below.
        if (parts.size() < 3 || parts[0] != word.toUtf8()) continue;
        std::vector<int> numbers;
        for (qsizetype i = 2; i < parts.size(); ++i) numbers.push_back(parts[i].toInt());
        // The SuperSource's number is dropped once it matches. A border line ending in "0 1 0 250"
        // then gives 1, 0, 250: enabled first and the outer width at index 2.
        if (!layout) {
            if (numbers.front() != superSource) continue;
            numbers.erase(numbers.begin());
        }
        // Each match replaces the one before, so the line nearest the end of the log wins.
        last = std::move(numbers);
    }
    return last;
}

std::vector<int> artNumbers(const SuperSourceArt& a) {
    // The vectors are compared element by element, so this order must be that of the log's art
    // line. The two flags become 0 or 1.
    return {a.fillSource, a.keySource, static_cast<int>(a.option), a.preMultiplied, a.clip, a.gain, a.invertKey};
}

std::vector<int> borderNumbers(const SuperSourceBorder& b) {
    // No bevel is written as 0 whatever value its enumerator has; the other bevels go by their
    // enumerator's value. The order must stay that of the log's border line.
    return {b.enabled,       b.bevel == BorderBevel::None ? 0 : static_cast<int>(b.bevel),
            b.outerWidth,    b.innerWidth,
            b.outerSoftness, b.innerSoftness,
            b.bevelSoftness, b.bevelPosition,
            b.hue,           b.saturation,
            b.luma,          b.lightDirection,
            b.lightAltitude};
}

std::vector<int> layoutNumbers(const presets::PerBox<geometry::BoxPose>& poses) {
    std::vector<int> out;
    for (const geometry::BoxPose& p : poses) {
        // Nine numbers to a box, so box i starts at index 9 * i. The second box of
        // layoutUnderPreset begins 1, 2, 900, 400, 420, with its crop after that.
        const std::array<int, 9> box{p.enabled, p.source, p.x, p.y, p.size,
                                     p.crop.top, p.crop.right, p.crop.bottom, p.crop.left};
        out.insert(out.end(), box.begin(), box.end());
    }
    return out;
}

struct LookRig {
    QTemporaryDir folder;
    // Members are initialised in the order they are declared, so folder has to stand above log,
    // which asks it for a path. The editor and simulator, declared last, are destroyed before the
    // folder is removed.
    QString log = folder.filePath(QStringLiteral("sim.log"));
    testing::EditorOnSimulator on;

    void connect(QStringList simArguments = {}) {
        // A failed ASSERT returns from this helper only, so the tests wrap their calls in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(folder.isValid());
        ASSERT_NO_FATAL_FAILURE(on.connect(simArguments << QStringLiteral("--log") << log));
    }
    Editor& editor() { return *on.shown->editor; }
    QWidget& window() { return on.shown->window; }

    // Presses Apply and waits for the live recall to be confirmed.
    void applyLive() {
        QAccessibleInterface* apply = findAccessible(&window(), QAccessible::Button, QStringLiteral("Apply"));
        ASSERT_NE(apply, nullptr);
        auto* button = qobject_cast<QPushButton*>(apply->object());
        // Qt drops a click on a disabled button, so the click waits until Apply can be pressed.
        ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); }, 20000));
        ApplyAction& action = editor().applyAction();
        // Taken before the click, so that the summary of an earlier recall isn't mistaken for this
        // one's.
        const QString before = action.recallSummary();
        QTest::mouseClick(button, Qt::LeftButton);
        // An operation error ends the wait too, so a failed recall is reported at once with its
        // own text and not as a timeout.
        ASSERT_TRUE(waitUntil([&] {
            return action.recallSummary() != before || !editor().errors().operationError().isEmpty();
        }, 30000));
        ASSERT_TRUE(editor().errors().operationError().isEmpty()) << editor().errors().operationError().toStdString();
        ASSERT_TRUE(action.recallSummary().startsWith(QStringLiteral("Live recall completed: ")))
            << action.recallSummary().toStdString();
    }

    // A short layout of the editor's own under a preset, so that Apply has something to play.
    void layoutUnderPreset(const geometry::SuperSourceLook& look) {
        presets::EditorModel& model = editor().model();
        model.setCurrentPreset(std::string("00000000-0000-4000-8000-000000000002"), std::string("Look"));
        presets::EditorState& state = model.editableState();
        // None of these poses is one the simulator starts with, and the third box is off, so a
        // layout line that matches them must come from the recall.
        state.poses[0] = geometry::BoxPose{true, 1, -1000, 500, 350, {0, 0, 0, 2000}};
        state.poses[1] = geometry::BoxPose{true, 2, 900, 400, 420, {}};
        state.poses[2] = geometry::BoxPose{false, 3, -700, -500, 300, {}};
        state.poses[3] = geometry::BoxPose{true, 4, 600, -450, 510, {}};
        state.look = look;
        state.transitionDurationMs = 300;
        model.commitEdit();
    }
};

TEST(SuperSourceLookEndToEnd, APresetsArtAndBorderAppliedLiveAreWhatTheSimulatorHoldsAndCaptureBringsThemBack) {
    LookRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.connect());

    // Fill and key differ, as do clip and gain, so a pair swapped on the way to the switcher would
    // show.
    const SuperSourceArt art{3010, 3011, ArtOption::Foreground, false, 350, 720, true};
    SuperSourceBorder border{true, BorderBevel::InOut, 300, 120, 40, 15, 30, 60, 3500, 800, 600, 450, 40};
    rig.layoutUnderPreset({art, border});

    // The outer width typed into its field, over the value it holds, as an operator would.
    QAccessibleInterface* outer = findAccessible(&rig.window(), QAccessible::EditableText, QStringLiteral("Border outer width"));
    ASSERT_NE(outer, nullptr);
    auto* field = qobject_cast<QLineEdit*>(outer->object());
    ASSERT_NE(field, nullptr);
    field->setFocus();
    // Selecting all first makes the typed text replace the width the field holds instead of being
    // added to it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("4.5"));
    QTest::keyClick(field, Qt::Key_Return);
    // The field shows the width in units a hundred times the model's, so 4.5 typed is 450 held.
    ASSERT_EQ(rig.editor().model().state().look.border->outerWidth, 450);
    border.outerWidth = 450;

    ASSERT_NO_FATAL_FAILURE(rig.applyLive());
    // A missing log line fails here as well, since nullopt equals no vector.
    EXPECT_EQ(lastLogged(rig.log, QStringLiteral("art"), 0), artNumbers(art));
    EXPECT_EQ(lastLogged(rig.log, QStringLiteral("border"), 0), borderNumbers(border));

    // Captured, the switcher's art and border come back into the editor with the layout.
    presets::EditorModel& model = rig.editor().model();
    // With the look emptied first, art and border found in it later can only have come from the
    // capture.
    model.editableState().look = {};
    model.commitEdit();
    QAccessibleInterface* capture = findAccessible(&rig.window(), QAccessible::Button, QStringLiteral("Capture"));
    ASSERT_NE(capture, nullptr);
    QTest::mouseClick(qobject_cast<QPushButton*>(capture->object()), Qt::LeftButton);
    // The rfind from position 0 asks whether the name starts with "Captured"; with no current
    // preset the empty text doesn't match and the wait goes on.
    ASSERT_TRUE(waitUntil([&] { return model.currentPresetName().value_or("").rfind("Captured", 0) == 0; }, 20000));
    ASSERT_TRUE(waitUntil([&] { return model.state().look.art.has_value(); }, 20000));
    EXPECT_EQ(model.state().look.art, art);
    EXPECT_EQ(model.state().look.border, border);
}

TEST(SuperSourceLookEndToEnd, APresetWithoutArtOrBorderLeavesTheSimulatorsOwn) {
    LookRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.connect());
    // Set at the switcher's own panel.
    ASSERT_TRUE(rig.on.sim.command("art 0 fillSource=2 clip=500"));
    ASSERT_TRUE(rig.on.sim.command("border 0 enabled=1 outerWidth=250 hue=1200"));
    // The snapshots below must hold the panel's values, so the test waits for the log to show the
    // border: index 0 is enabled, index 2 the outer width.
    ASSERT_TRUE(waitUntil([&] {
        const auto b = lastLogged(rig.log, QStringLiteral("border"), 0);
        return b && (*b)[0] == 1 && (*b)[2] == 250;
    }, 10000));
    const auto artBefore = lastLogged(rig.log, QStringLiteral("art"), 0);
    const auto borderBefore = lastLogged(rig.log, QStringLiteral("border"), 0);

    rig.layoutUnderPreset({});
    ASSERT_NO_FATAL_FAILURE(rig.applyLive());
    // The matching layout shows that the recall did reach the simulator; without it, unchanged art
    // and border would prove nothing.
    EXPECT_EQ(lastLogged(rig.log, QStringLiteral("layout"), 0), layoutNumbers(rig.editor().model().state().poses));
    EXPECT_EQ(lastLogged(rig.log, QStringLiteral("art"), 0), artBefore);
    EXPECT_EQ(lastLogged(rig.log, QStringLiteral("border"), 0), borderBefore);
}

TEST(SuperSourceLookEndToEnd, WithTwoSuperSourcesApplyMovesOnlyTheChosenOnesBoxes) {
    LookRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.connect({QStringLiteral("--supersources"), QStringLiteral("2")}));
    // A drop-down tells assistive technology its current choice as its name: found by the
    // name the program gives it.
    QComboBox* choices = nullptr;
    // The wait covers the time until the list holds both SuperSources, as Key_Down needs a second
    // entry to move to.
    ASSERT_TRUE(waitUntil([&] {
        choices = link::testing::findByAccessibleName<QComboBox>(&rig.window(), QStringLiteral("SuperSource"));
        return choices && choices->isVisible() && choices->count() == 2;
    }, 20000));
    EXPECT_FALSE(choices->toolTip().isEmpty());
    choices->setFocus();
    QTest::keyClick(choices, Qt::Key_Down);
    ASSERT_EQ(choices->currentText(), QStringLiteral("2"));

    // The simulator's first SuperSource as it starts: four boxes of 500 in the corners.
    std::vector<int> firstAsStarted;
    const int corners[4][2] = {{-800, 450}, {800, 450}, {-800, -450}, {800, -450}};
    for (int i = 0; i < 4; ++i) {
        // Box i shows source i + 1, so the second box reads 1, 2, 800, 450, 500 and four zeros of
        // crop.
        const std::array<int, 9> box{1, i + 1, corners[i][0], corners[i][1], 500, 0, 0, 0, 0};
        firstAsStarted.insert(firstAsStarted.end(), box.begin(), box.end());
    }
    rig.layoutUnderPreset({});
    ASSERT_NO_FATAL_FAILURE(rig.applyLive());
    EXPECT_EQ(lastLogged(rig.log, QStringLiteral("layout"), 1), layoutNumbers(rig.editor().model().state().poses));
    // The first SuperSource's last layout line must still be the one from the start: a recall sent
    // to both would have logged a newer one.
    EXPECT_EQ(lastLogged(rig.log, QStringLiteral("layout"), 0), firstAsStarted);
}

}  // namespace
}  // namespace orvane::ui
