// The editor connecting to a switcher end to end: the real daemon, the atem-sim process on
// loopback, and the editor driven through its connection bar.

#include "core/editor/PresetRecords.h"
#include "editor/link/DaemonLink.h"
#include "editor/presets/ApplyAction.h"
#include "editor/presets/PresetPanel.h"
#include "editor/presets/RecallProgressBar.h"
#include "editor/ui/ConnectionBar.h"
#include "editor/ui/Editor.h"
#include "editor/ui/MainFrame.h"
#include "editor/widgets/ErrorSlots.h"

#include "tests/editor/link/DaemonProcess.h"
#include "tests/editor/link/TestSupport.h"
#include "tests/editor/platform/FakeServices.h"
#include "tests/support/Accessibility.h"
#include "tests/editor/ui/EditorOnSimulator.h"
#include "tests/editor/ui/EditorWindow.h"
#include "tests/editor/ui/SimProcess.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace orvane::ui {
namespace {

using link::testing::waitUntil;
using testing::EditorOnSimulator;

TEST(SwitcherConnect, TheEditorConnectsThroughTheBarShowsTheInputsAndFollowsARestart) {
    // Silent long enough after a restart that polling sees the link down.
    testing::SimProcess sim;
    ASSERT_TRUE(sim.start({QStringLiteral("--reboot-silence"), QStringLiteral("8000")}));
    link::testing::DaemonProcess daemon;
    ASSERT_TRUE(daemon.start(0, sim.daemonEnvironment()));

    testing::EditorWindow shown(daemon.address());
    QWidget& window = shown.window;
    Editor* editor = shown.editor.get();
    // Every message the error panel would show, however briefly.
    QStringList errorsShown;
    QObject::connect(&editor->errors(), &ErrorSlots::changed, [&] {
        if (!editor->errors().shownMessage().isEmpty()) errorsShown << editor->errors().shownMessage();
    });
    editor->start(&window);

    auto* bar = window.findChild<ConnectionBar*>();
    ASSERT_NE(bar, nullptr);
    const auto indicator = [&] { return bar->indicatorText()->text(); };
    const QString simulator = QStringLiteral("Connected: ATEM Simulated 4 M/E");
    // The daemon starts on its simulated switcher.
    ASSERT_TRUE(waitUntil([&] { return indicator() == QStringLiteral("Connected: Mock ATEM"); }, 20000))
        << indicator().toStdString();

    ASSERT_NO_FATAL_FAILURE(testing::connectToSimulator(window));

    ASSERT_TRUE(waitUntil([&] { return indicator() == simulator; }, 30000)) << indicator().toStdString();
    const link::ConnectionController& connection = editor->daemonLink().connection();
    // The simulator's sixteen inputs (Black among them) replace the simulated switcher's.
    ASSERT_TRUE(waitUntil([&] { return connection.sourceList().size() == 16; }, 30000))
        << connection.sourceList().size();
    EXPECT_EQ(connection.sourceList()[11], (link::SourceEntry{3010, QStringLiteral("Media Player 1")}));
    EXPECT_EQ(connection.sourceList().back(), (link::SourceEntry{10011, QStringLiteral("Preview"), false, false}))
        << "the switcher allows its preview neither in a box nor as art";
    EXPECT_EQ(connection.sourceLabel(1), QStringLiteral("CAM1"));
    EXPECT_EQ(connection.sourceLabel(3020), QStringLiteral("IN 3020"));

    sim.restart();
    ASSERT_TRUE(waitUntil([&] { return !indicator().startsWith(QStringLiteral("Connected")); }, 30000))
        << indicator().toStdString();
    ASSERT_TRUE(waitUntil([&] { return indicator() == simulator; }, 30000)) << indicator().toStdString();

    EXPECT_TRUE(errorsShown.isEmpty()) << errorsShown.join(QStringLiteral(" | ")).toStdString();
}

TEST(SwitcherConnect, ApplyLiveLeavesTheSimulatorHoldingTheEditorsFourBoxes) {
    EditorOnSimulator rig;
    ASSERT_NO_FATAL_FAILURE(rig.connect());
    QWidget& window = rig.shown->window;
    Editor* editor = rig.shown->editor.get();

    // A preset to apply under, then the editor's own layout, short so the test is quick.
    presets::EditorModel& model = editor->model();
    model.setCurrentPreset(std::string("00000000-0000-4000-8000-000000000001"), std::string("Test"));
    presets::EditorState& state = model.editableState();
    state.poses[0] = geometry::BoxPose{true, 1, -1000, 500, 350, {0, 0, 0, 2000}};
    state.poses[1] = geometry::BoxPose{true, 2, 900, 400, 420, {}};
    state.poses[2] = geometry::BoxPose{false, 3, -700, -500, 300, {}};
    state.poses[3] = geometry::BoxPose{true, 4, 600, -450, 510, {1000, 0, 500, 0}};
    state.transitionDurationMs = 300;
    model.commitEdit();

    QPushButton* apply = nullptr;
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Apply")) apply = button;
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(apply->isEnabled());
    EXPECT_EQ(apply->toolTip(), QStringLiteral("Apply the selected layout to the ATEM"));
    // The daemon's stream reports the recall as it plays; its bar shows while it does.
    link::DaemonEvents& events = editor->daemonLink().events();
    ASSERT_TRUE(waitUntil([&] { return events.streaming(); }, 30000));
    std::vector<std::pair<std::string, link::RecallEvent>> recalls;
    bool barShown = false;
    QObject::connect(&events, &link::DaemonEvents::recallStarted, [&](const link::RecallEvent& r) {
        recalls.push_back({"started", r});
        barShown = editor->presetPanel()->recallProgress()->isVisible();
    });
    QObject::connect(&events, &link::DaemonEvents::recallFinished,
                     [&](const link::RecallEvent& r) { recalls.push_back({"finished", r}); });

    QTest::mouseClick(apply, Qt::LeftButton);
    ApplyAction& action = editor->applyAction();
    ASSERT_TRUE(waitUntil([&] { return !action.recallSummary().isEmpty() || !editor->errors().operationError().isEmpty(); }, 30000));
    EXPECT_TRUE(editor->errors().operationError().isEmpty()) << editor->errors().operationError().toStdString();
    EXPECT_TRUE(action.recallSummary().startsWith(QStringLiteral("Live recall completed: "))) << action.recallSummary().toStdString();
    ASSERT_TRUE(waitUntil([&] { return recalls.size() == 2; }, 30000)) << recalls.size();
    const link::RecallEvent expected{QStringLiteral("00000000-0000-4000-8000-000000000001"), true, 300, false};
    EXPECT_EQ(recalls[0], std::make_pair(std::string("started"), expected));
    EXPECT_EQ(recalls[1], std::make_pair(std::string("finished"), expected));
    EXPECT_TRUE(barShown);

    // The switcher now reports exactly the editor's four boxes.
    std::optional<Result<link::SwitcherState>> read;
    auto reading = editor->daemonLink().client().getState().then([&](Result<link::SwitcherState> r) { read = std::move(r); });
    ASSERT_TRUE(waitUntil([&] { return read.has_value(); }, 30000));
    ASSERT_TRUE(read->ok()) << read->error();
    const auto boxes = (*read)->superSourceZeroBoxes();
    ASSERT_TRUE(boxes);
    ASSERT_EQ(boxes->size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const auto pose = presets::storedBoxToPose((*boxes)[i]);
        ASSERT_TRUE(pose.ok()) << i;
        EXPECT_EQ((*boxes)[i]["id"], i);
        EXPECT_EQ(*pose, model.state().poses[i]) << "box " << i;
    }
}

// A box changed at the simulator's own panel reaches the editor through the daemon's
// event stream: polling never reads the boxes, so only the stream can bring them. How soon
// they come is a figure for the benchmarks, not something a busy machine can promise.
TEST(SwitcherConnect, ABoxChangedAtTheSwitchersPanelReachesTheEditorThroughTheStream) {
    EditorOnSimulator rig;
    ASSERT_NO_FATAL_FAILURE(rig.connect());
    link::DaemonLink& link = rig.shown->editor->daemonLink();
    const link::ConnectionController& connection = link.connection();
    ASSERT_TRUE(waitUntil([&] { return link.events().streaming() && connection.switcherBoxes().has_value(); }, 30000));

    const struct {
        int x;
        int y;
        int size;
    } moves[] = {{1234, -567, 321}, {-900, 300, 450}, {40, 60, 700}};
    for (const auto& move : moves) {
        const auto holdsMove = [&] {
            const auto& boxes = connection.switcherBoxes();
            if (!boxes || boxes->size() != 4) return false;
            const link::Json& box = (*boxes)[2];
            return box.value("x", 0) == move.x && box.value("y", 0) == move.y && box.value("size", 0) == move.size &&
                   box.value("source", -1) == 3 && box.value("enabled", false);
        };
        ASSERT_TRUE(rig.sim.command(QStringLiteral("box 2 1 3 %1 %2 %3").arg(move.x).arg(move.y).arg(move.size).toUtf8()));
        ASSERT_TRUE(waitUntil(holdsMove, 30000)) << "x " << move.x;
    }
}

}  // namespace
}  // namespace orvane::ui
