// The unsaved-changes prompt as it sits in a window: its size and colours, the backdrop taking
// the pointer, each button saying what was chosen, and the keyboard held by the prompt while
// it shows.

#include "editor/ui/ClosePrompt.h"

#include "editor/widgets/Theme.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace orvane::ui {
namespace {

// Searches the whole tree below root and takes the first button whose accessible name or visible
// text matches exactly. Null means no match, so callers assert on the result before they use it.
QPushButton* button(QWidget* root, const QString& name) {
    for (auto* b : root->findChildren<QPushButton*>())
        if (b->accessibleName() == name || b->text() == name) return b;
    return nullptr;
}

TEST(ClosePrompt, CoversTheWindowTakesThePointerAndReportsTheChoice) {
    applyTheme(*qApp);
    QWidget window;
    window.resize(800, 600);
    // This button fills the top left corner, 100 by 40, so the later click at (50, 20) would hit
    // its centre if the prompt let it through.
    auto* behind = new QPushButton(QStringLiteral("Behind"), &window);
    behind->setGeometry(0, 0, 100, 40);
    auto* prompt = new ClosePrompt(&window);
    window.show();
    QApplication::processEvents();
    // The colour is sampled before the prompt opens, near the bottom right corner and away from
    // the button. The blend below needs this undimmed value, and the same point is read again
    // afterwards.
    const QColor open = window.grab().toImage().pixelColor(window.width() - 5, window.height() - 5);
    prompt->setOpen(true);
    QApplication::processEvents();

    EXPECT_EQ(prompt->geometry(), window.rect());
    auto* box = prompt->findChild<QDialog*>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->accessibleName(), QStringLiteral("Save changes to this show?"));
    EXPECT_EQ(box->width(), 460);
    EXPECT_EQ(box->geometry().center().x(), window.rect().center().x());

    const QImage image = window.grab().toImage();
    EXPECT_EQ(image.pixelColor(box->geometry().topLeft() + QPoint(10, 10)), QColor(0x10, 0x1b, 0x25));
    // The backdrop, #050a0f at alpha 0x9e, over the window's own background.
    const QColor dimmed = image.pixelColor(window.width() - 5, window.height() - 5);
    // Ordinary alpha blending, for blue alone: 15 * 158 = 2370 comes from the backdrop and 97 /
    // 255 of the window's own blue is added. A window blue of 40 would give (2370 + 3880) / 255 =
    // 24. The margin of 2 allows for rounding.
    EXPECT_NEAR(dimmed.blue(), (0x0f * 0x9e + open.blue() * (255 - 0x9e)) / 255, 2);

    QSignalSpy clicked(behind, &QPushButton::clicked);
    QTest::mouseClick(prompt, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(clicked.count(), 0) << "nothing behind the backdrop takes a click";

    QSignalSpy save(prompt, &ClosePrompt::saveChosen);
    QSignalSpy dontSave(prompt, &ClosePrompt::dontSaveChosen);
    QSignalSpy cancel(prompt, &ClosePrompt::cancelChosen);
    // The prompt is not reopened between the clicks, so a choice is only reported here; closing is
    // left to whoever receives the signal.
    for (const char* text : {"Save", "Don't Save", "Cancel"}) {
        QPushButton* b = button(box, QString::fromUtf8(text));
        ASSERT_TRUE(b) << text;
        EXPECT_GE(b->width(), 104);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The total also settles the count not checked by itself: 3 less one Save and one Cancel
    // leaves one Don't Save.
    EXPECT_EQ(save.count() + dontSave.count() + cancel.count(), 3);
    EXPECT_EQ(save.count(), 1);
    EXPECT_EQ(cancel.count(), 1);

    window.resize(500, 400);
    QApplication::processEvents();
    // 500 - 48 = 452 is less than the usual 460, so here the window's width decides and not the
    // box's preferred one.
    EXPECT_EQ(box->width(), 500 - 48) << "a narrow window keeps 24 pixels either side";
}

TEST(ClosePrompt, HoldsTheKeyboardWhileOpenAndLeavesTheMenuCommandsWorking) {
    applyTheme(*qApp);
    QWidget window;
    window.resize(800, 600);
    auto* field = new QLineEdit(&window);
    field->setGeometry(10, 10, 200, 30);
    auto* behind = new QPushButton(QStringLiteral("Behind"), &window);
    behind->setGeometry(10, 60, 100, 40);
    int menuSaves = 0;
    auto* saveShow = new QAction(&window);
    saveShow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    window.addAction(saveShow);
    QObject::connect(saveShow, &QAction::triggered, [&menuSaves] { ++menuSaves; });
    auto* prompt = new ClosePrompt(&window);
    window.show();
    window.activateWindow();
    // Qt gives no widget the focus while its window is inactive, so every focus check below
    // depends on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWindow* keyboard = window.windowHandle();  // keys go where the focus is, as typed ones do
    // The field has the focus before the prompt opens, which gives the prompt a place to return it
    // to at the end.
    field->setFocus();

    prompt->setOpen(true);
    QPushButton* save = button(prompt, QStringLiteral("Save"));
    QPushButton* dontSave = button(prompt, QStringLiteral("Don't Save"));
    QPushButton* cancel = button(prompt, QStringLiteral("Cancel"));
    ASSERT_TRUE(save && dontSave && cancel);
    EXPECT_EQ(QApplication::focusWidget(), save) << "the focus moves to Save when the prompt opens";

    // Starting from Save, the third Tab wraps from Cancel back to Save. The fourth leaves the
    // focus on Don't Save, where the backward loop begins.
    for (QPushButton* expected : {dontSave, cancel, save, dontSave}) {
        QTest::keyClick(keyboard, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected) << "Tab to " << expected->text().toStdString();
    }
    // Backwards from Don't Save the wrap is from Save to Cancel, and the loop ends on Don't Save
    // again.
    for (QPushButton* expected : {save, cancel, dontSave}) {
        QTest::keyClick(keyboard, Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), expected) << "Shift+Tab to " << expected->text().toStdString();
    }

    QSignalSpy chosen(prompt, &ClosePrompt::cancelChosen);
    QTest::keyClick(keyboard, Qt::Key_Escape);
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_TRUE(prompt->findChild<QDialog*>()->isVisible()) << "Escape leaves the box in place";
    EXPECT_EQ(chosen.count(), 0);

    QSignalSpy clicked(behind, &QPushButton::clicked);
    // These clicks go to the window and not to a widget, so Qt picks the topmost widget at that
    // point, as it does for a real pointer.
    QTest::mouseClick(keyboard, Qt::LeftButton, {}, behind->geometry().center());
    QTest::mouseClick(keyboard, Qt::LeftButton, {}, field->geometry().center());
    EXPECT_EQ(clicked.count(), 0) << "nothing behind the backdrop takes a click";
    // The loops left the focus on Don't Save. A request for it from behind the prompt must end
    // with Save focused and not the field.
    field->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), save) << "nothing behind the backdrop takes the focus";
    QTest::keyClick(keyboard, Qt::Key_7);
    // This key is sent straight to the field and so bypasses the focus; holding the focus alone
    // would not stop it.
    QTest::keyClick(field, Qt::Key_7);
    EXPECT_TRUE(field->text().isEmpty()) << "nothing behind the backdrop takes a key";

    // The shortcut belongs to an action on the window itself, so it has to get through although
    // ordinary keys are held back.
    QTest::keyClick(keyboard, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(menuSaves, 1) << "the menu commands keep working";

    prompt->setOpen(false);
    EXPECT_EQ(QApplication::focusWidget(), field) << "the focus goes back where it was";
    QTest::keyClick(keyboard, Qt::Key_7);
    // Exactly one 7 shows both that typing works again and that the two sent while the prompt was
    // open were dropped, not delayed.
    EXPECT_EQ(field->text(), QStringLiteral("7"));
}

TEST(ClosePrompt, LeavesTheWindowsMenuBarUncovered) {
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("File"));
    window.setCentralWidget(new QWidget);
    window.resize(800, 600);
    auto* prompt = new ClosePrompt(&window);
    window.show();
    prompt->setOpen(true);
    QApplication::processEvents();
    // QRect::bottom() is the last row inside the rectangle, top + height - 1. A menu bar 22 pixels
    // high from row 0 has its bottom at 21, so the prompt must start at row 22.
    EXPECT_EQ(prompt->geometry().top(), window.menuBar()->geometry().bottom() + 1);
    EXPECT_EQ(prompt->geometry().bottom(), window.rect().bottom());
}

}  // namespace
}  // namespace orvane::ui
