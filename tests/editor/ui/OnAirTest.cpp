// The editor, the real daemon and atem-sim end to end: a cut at the switcher's panel puts
// the SuperSource on air, and the canvas panel's frame and tag and the Apply tooltip say so
// as soon as the daemon's stream reports it; a box that changes its source while on air
// changes the inputs reported on air.

#include "editor/link/DaemonLink.h"
#include "editor/ui/ConnectionBar.h"
#include "editor/ui/Editor.h"
#include "editor/ui/MainFrame.h"
#include "editor/ui/canvas/OnAirFrame.h"

#include "tests/editor/link/DaemonProcess.h"
#include "tests/editor/link/TestSupport.h"
#include "tests/editor/ui/EditorWindow.h"
#include "tests/editor/ui/SimProcess.h"
#include "tests/support/Accessibility.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace orvane::ui {
namespace {

using link::testing::waitUntil;

TEST(OnAir, ACutAtTheSwitcherTurnsTheCanvasFrameAndTheApplyTooltipWithinAFrame) {
    testing::SimProcess sim;
    ASSERT_TRUE(sim.start({QStringLiteral("--mes"), QStringLiteral("2")}));
    link::testing::DaemonProcess daemon;
    ASSERT_TRUE(daemon.start(0, sim.daemonEnvironment()));
    testing::EditorWindow shown(daemon.address());
    shown.editor->start(&shown.window);
    QWidget& window = shown.window;

    // Connected to the simulator through the bar, as an operator would.
    ASSERT_NO_FATAL_FAILURE(testing::connectToSimulator(window));
    auto* bar = window.findChild<ConnectionBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(waitUntil([&] { return bar->indicatorText()->text() == QStringLiteral("Connected: ATEM Simulated 4 M/E"); }, 30000));
    link::DaemonEvents& events = shown.editor->daemonLink().events();
    ASSERT_TRUE(waitUntil([&] { return events.streaming(); }, 30000));

    QAccessibleInterface* applyNode = testing::findAccessible(&window, QAccessible::Button, QStringLiteral("Apply"));
    ASSERT_NE(applyNode, nullptr);
    auto* apply = qobject_cast<QPushButton*>(applyNode->object());
    auto* frame = window.findChild<canvas::OnAirFrame*>();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(waitUntil([&] { return apply->toolTip() == QStringLiteral("Apply the selected layout to the ATEM"); }, 10000));
    EXPECT_EQ(frame->look(), canvas::OnAirFrame::Look::None);
    const auto onAirTag = [&] {
        return testing::findAccessible(&window, QAccessible::StaticText, QStringLiteral("SuperSource on air"));
    };
    EXPECT_EQ(onAirTag(), nullptr);

    // The frame and the tooltip change in the handler of the stream's report itself, not
    // on some later turn: both already show the cut when the report is handed on. (How
    // soon the report comes is a figure for the benchmarks, not for a busy machine.)
    bool shownAtTheReport = false;
    const QMetaObject::Connection watch = QObject::connect(&events, &link::DaemonEvents::onAirChanged, [&] {
        if (frame->look() == canvas::OnAirFrame::Look::OnAir &&
            apply->toolTip() == QStringLiteral("Apply live: the SuperSource is on air"))
            shownAtTheReport = true;
    });
    ASSERT_TRUE(sim.command("program 0 6000"));
    ASSERT_TRUE(waitUntil([&] { return shownAtTheReport; }, 30000)) << apply->toolTip().toStdString();
    QObject::disconnect(watch);
    EXPECT_EQ(frame->colour(), QColor(0xef, 0x73, 0x73));
    ASSERT_NE(onAirTag(), nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(onAirTag()->object())->text(), QStringLiteral("ON AIR"));
    EXPECT_EQ(events.onAir().inputs, (std::vector<int>{1, 2, 3, 4}));

    // Box 0 shows camera 7 while on air.
    ASSERT_TRUE(sim.command("box 0 1 7 -800 450 500"));
    ASSERT_TRUE(waitUntil([&] { return events.onAir().inputs == std::vector<int>{2, 3, 4, 7}; }, 10000));
    EXPECT_EQ(frame->look(), canvas::OnAirFrame::Look::OnAir);

    // Off program: the frame, the tag and the on-air tooltip go.
    ASSERT_TRUE(sim.command("program 0 1"));
    ASSERT_TRUE(waitUntil([&] { return frame->look() == canvas::OnAirFrame::Look::None; }, 10000));
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(onAirTag(), nullptr);
    EXPECT_EQ(apply->toolTip(), QStringLiteral("Apply the selected layout to the ATEM"));
    EXPECT_TRUE(events.onAir().inputs.empty());

    // On the second M/E's preview only: amber.
    ASSERT_TRUE(sim.command("preview 1 6000"));
    ASSERT_TRUE(waitUntil([&] { return frame->look() == canvas::OnAirFrame::Look::Preview; }, 10000));
    EXPECT_EQ(apply->toolTip(), QStringLiteral("Apply the selected layout to the ATEM"));
    EXPECT_NE(testing::findAccessible(&window, QAccessible::StaticText, QStringLiteral("SuperSource on preview")), nullptr);
}

}  // namespace
}  // namespace orvane::ui
