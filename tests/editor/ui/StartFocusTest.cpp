// The window opens with no control holding the keyboard focus: the first arrow key nudges
// the selected box through the window's key handler, and Tab enters the controls at the top
// of the reading order.

#include "editor/ui/Editor.h"

#include "tests/editor/link/TestSupport.h"
#include "tests/editor/ui/EditorWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace orvane::ui {
namespace {

std::string nameOf(const QWidget* w) {
    if (!w) return "(nothing)";
    if (!w->accessibleName().isEmpty()) return w->accessibleName().toStdString();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text().toStdString();
    return w->metaObject()->className();
}

TEST(StartFocus, TheFirstArrowKeyNudgesBox1AndTabEntersTheControlsAtTheTop) {
    testing::EditorWindow shown(link::testing::unusedAddress(), testing::EditorWindow::Show::Later);
    QWidget& window = shown.window;
    Editor* editor = shown.editor.get();
    // As the shell does: the window is shown and asked to activate, then the editor starts.
    window.show();
    window.activateWindow();
    editor->start(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QApplication::processEvents();
    QWidget* focused = QApplication::focusWidget();
    EXPECT_TRUE(focused == nullptr || focused == &window) << nameOf(focused) << " holds the focus";

    presets::EditorModel& model = editor->model();
    ASSERT_EQ(model.selectedBox(), 0);
    const int xBefore = model.state().poses[0].x;
    // Keys come in through the window, as the platform sends them.
    QWindow* keyboard = window.windowHandle();
    QTest::keyClick(keyboard, Qt::Key_Right);
    const geometry::BoxPose nudged = model.state().poses[0];
    EXPECT_GT(nudged.x, xBefore) << "Box 1 moved right; the focus is on " << nameOf(QApplication::focusWidget());
    EXPECT_EQ(model.selectedBox(), 0);
    EXPECT_EQ(model.history().undoDepth(), 1u) << "one nudge, one step";
    model.undo();
    model.nudgeSelectedBox(1, 0);
    EXPECT_EQ(model.state().poses[0].x, nudged.x) << "exactly one arrow-key step";
    EXPECT_EQ(model.state().poses[0].y, nudged.y);

    QTest::keyClick(keyboard, Qt::Key_Tab);
    EXPECT_EQ(nameOf(QApplication::focusWidget()), "Box 1");
    QTest::keyClick(keyboard, Qt::Key_Tab);
    EXPECT_EQ(nameOf(QApplication::focusWidget()), "Box 2");
}

}  // namespace
}  // namespace orvane::ui
