// Tab walks the whole window in reading order: the inspector top to bottom, then the
// connection bar, the canvas header, the canvas, and the preset panel top to bottom.

#include "editor/ui/Editor.h"
#include "editor/ui/MainFrame.h"

#include "tests/editor/link/TestSupport.h"
#include "tests/editor/ui/EditorWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace orvane::ui {
namespace {

QString nameOf(const QWidget* w) {
    if (!w) return QStringLiteral("(nothing)");
    if (!w->accessibleName().isEmpty()) return w->accessibleName();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
    return QString::fromLatin1(w->metaObject()->className());
}

TEST(TabOrder, FollowsTheReadingOrderThroughTheWholeWindow) {
    testing::EditorWindow shown(link::testing::unusedAddress());
    QWidget& window = shown.window;
    Editor* editor = shown.editor.get();
    editor->start(&window);
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The art and border sections come on the turn after the first frame.
    const auto artShown = [&] {
        for (auto* button : editor->frame()->inspectorPanel()->findChildren<QAbstractButton*>())
            if (button->accessibleName() == QStringLiteral("Set border on recall")) return true;
        return false;
    };
    for (int i = 0; i < 50 && !artShown(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(artShown());

    // Disabled controls (Undo, Redo, Connect, the active grid aspect, Apply offline) are
    // passed over, as Tab does.
    const std::vector<const char*> expected = {
        "Box 1", "Box 2", "Box 3", "Box 4", "Enabled", "Hide cut", "Source",
        "Box transition start", "Box transition end", "Box transition easing",
        "Move transition range", "Transition start point", "Transition end point",
        "Scale up from zero", "Entry", "Scale down to zero", "Exit",
        "Size value", "Size", "16:9", "4:3", "1:1", "Crop aspect width", "Lock crop aspect ratio",
        "Crop aspect height", "Move cropped segment", "Adjust top crop", "Adjust right crop",
        "Adjust bottom crop", "Adjust left crop", "Top crop value", "Right crop value", "Bottom crop value",
        "Left crop value", "X value", "Y value", "Set art on recall", "Set border on recall",
        "ATEM IP address", "Animation frame rate",
        "Snap", "Square grid", "Grid subdivisions", "Preset transition duration", "Preview",
        "QGraphicsView",
        "New", "Capture", "Import preset"};

    QWidget* first = nullptr;
    for (auto* button : editor->frame()->inspectorPanel()->findChildren<QAbstractButton*>())
        if (button->accessibleName() == QStringLiteral("Box 1")) first = button;
    ASSERT_TRUE(first);
    first->setFocus(Qt::TabFocusReason);
    std::vector<QString> walked;
    for (int i = 0; i < 80; ++i) {
        // The error panel shows once the daemon is found missing, whenever that is.
        if (nameOf(QApplication::focusWidget()) != QStringLiteral("Dismiss error"))
            walked.push_back(nameOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == first) break;
    }
    std::vector<QString> want;
    for (const char* name : expected) want.push_back(QString::fromUtf8(name));
    QStringList got;
    for (const QString& name : walked) got << name;
    EXPECT_EQ(walked, want) << got.join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
}  // namespace orvane::ui
