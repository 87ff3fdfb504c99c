// The editor, the real daemon and atem-sim end to end: a cut at the switcher's panel puts
// the SuperSource on air, and the canvas panel's frame and tag and the Apply tooltip say so
// as soon as the daemon's stream reports it; a box that changes its source while on air
// changes the inputs reported on air. With two SuperSources they follow the one chosen in
// the canvas header.

#include "editor/link/DaemonLink.h"
#include "editor/ui/ConnectionBar.h"
#include "editor/ui/Editor.h"
#include "editor/ui/MainFrame.h"
#include "editor/ui/canvas/OnAirFrame.h"

#include "tests/editor/link/ConnectionTestSupport.h"
#include "tests/editor/link/DaemonProcess.h"
#include "tests/editor/link/TestSupport.h"
#include "tests/editor/ui/EditorOnSimulator.h"
#include "tests/editor/ui/EditorWindow.h"
#include "tests/editor/ui/SimProcess.h"
#include "tests/support/Accessibility.h"

#include <QComboBox>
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

TEST(OnAir, TheFrameTheTagAndTheApplyTooltipFollowTheSuperSourceChosenInTheHeader) {
    testing::EditorOnSimulator rig;
    ASSERT_NO_FATAL_FAILURE(rig.connect({QStringLiteral("--supersources"), QStringLiteral("2")}));
    QWidget& window = rig.shown->window;
    link::DaemonEvents& events = rig.shown->editor->daemonLink().events();
    ASSERT_TRUE(waitUntil([&] { return events.streaming(); }, 30000));
    QComboBox* choices = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        choices = link::testing::findByAccessibleName<QComboBox>(&window, QStringLiteral("SuperSource"));
        return choices && choices->isVisible() && choices->count() == 2;
    }, 20000));
    auto* frame = window.findChild<canvas::OnAirFrame*>();
    ASSERT_NE(frame, nullptr);
    QAccessibleInterface* applyNode = testing::findAccessible(&window, QAccessible::Button, QStringLiteral("Apply"));
    ASSERT_NE(applyNode, nullptr);
    auto* apply = qobject_cast<QPushButton*>(applyNode->object());
    const QString liveTooltip = QStringLiteral("Apply the selected layout to the ATEM");
    const QString onAirTooltip = QStringLiteral("Apply live: the SuperSource is on air");
    const auto tag = [&]() -> QLabel* {
        for (const char* name : {"SuperSource on air", "SuperSource on preview"})
            if (QAccessibleInterface* node = testing::findAccessible(&window, QAccessible::StaticText, QString::fromUtf8(name)))
                return qobject_cast<QLabel*>(node->object());
        return nullptr;
    };
    const auto choose = [&](Qt::Key key, const char* shown) {
        choices->setFocus();
        QTest::keyClick(choices, key);
        ASSERT_EQ(choices->currentText(), QString::fromUtf8(shown));
    };

    // The first SuperSource (input 6000) on program while the first is chosen.
    ASSERT_TRUE(rig.sim.command("program 0 6000"));
    ASSERT_TRUE(waitUntil([&] { return frame->look() == canvas::OnAirFrame::Look::OnAir; }, 10000));

    // The second chosen: the first on air is not the one being edited.
    ASSERT_NO_FATAL_FAILURE(choose(Qt::Key_Down, "2"));
    ASSERT_TRUE(waitUntil([&] { return frame->look() == canvas::OnAirFrame::Look::None; }, 10000));
    EXPECT_EQ(tag(), nullptr);
    EXPECT_EQ(apply->toolTip(), liveTooltip);

    // The second (input 6001) on preview, then on program.
    ASSERT_TRUE(rig.sim.command("preview 0 6001"));
    ASSERT_TRUE(waitUntil([&] { return frame->look() == canvas::OnAirFrame::Look::Preview; }, 10000));
    ASSERT_NE(tag(), nullptr);
    EXPECT_EQ(tag()->text(), QStringLiteral("PREVIEW"));
    EXPECT_EQ(apply->toolTip(), liveTooltip);
    ASSERT_TRUE(rig.sim.command("program 0 6001"));
    ASSERT_TRUE(waitUntil([&] { return apply->toolTip() == onAirTooltip; }, 10000)) << apply->toolTip().toStdString();
    EXPECT_EQ(frame->look(), canvas::OnAirFrame::Look::OnAir);
    ASSERT_NE(tag(), nullptr);
    EXPECT_EQ(tag()->text(), QStringLiteral("ON AIR"));

    // The header reads Undo and Redo first, the grid, the canvas actions, then the tag and
    // the chooser.
    const auto left = [&](QWidget* w) { return w->mapTo(&window, QPoint(0, 0)).x(); };
    QWidget* history = link::testing::findByAccessibleName<QWidget>(&window, QStringLiteral("Canvas actions"));
    QWidget* undo = link::testing::findByAccessibleName<QWidget>(&window, QStringLiteral("Undo"));
    QWidget* grid = link::testing::findByAccessibleName<QWidget>(&window, QStringLiteral("Canvas grid"));
    ASSERT_TRUE(history && undo && grid);
    ASSERT_TRUE(history->isAncestorOf(undo));
    const QWidget* header = history->parentWidget();
    for (QWidget* w : header->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isVisible() && w != history) {
            EXPECT_LT(left(undo), left(w)) << "Undo comes first, before " << w->accessibleName().toStdString();
        }
    }
    EXPECT_LT(left(undo), left(grid));
    EXPECT_LT(left(grid), left(apply));
    EXPECT_LT(left(apply), left(tag()));
    EXPECT_LT(left(tag()), left(choices));

    // Back to the first, now off the air.
    ASSERT_NO_FATAL_FAILURE(choose(Qt::Key_Up, "1"));
    ASSERT_TRUE(waitUntil([&] { return frame->look() == canvas::OnAirFrame::Look::None; }, 10000));
    EXPECT_EQ(apply->toolTip(), liveTooltip);
}

}  // namespace
}  // namespace orvane::ui
