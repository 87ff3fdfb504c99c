// The unsaved-changes prompt as it sits in a window: its size and colours, the backdrop taking
// the pointer, and each button saying what was chosen.

#include "editor/ui/ClosePrompt.h"

#include "editor/ui/Theme.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace orvane::ui {
namespace {

QPushButton* button(QWidget* root, const QString& text) {
    for (auto* b : root->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

TEST(ClosePrompt, CoversTheWindowTakesThePointerAndReportsTheChoice) {
    applyTheme(*qApp);
    QWidget window;
    window.resize(800, 600);
    auto* behind = new QPushButton(QStringLiteral("Behind"), &window);
    behind->setGeometry(0, 0, 100, 40);
    auto* prompt = new ClosePrompt(&window);
    window.show();
    QApplication::processEvents();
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
    EXPECT_NEAR(dimmed.blue(), (0x0f * 0x9e + open.blue() * (255 - 0x9e)) / 255, 2);

    QSignalSpy clicked(behind, &QPushButton::clicked);
    QTest::mouseClick(prompt, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(clicked.count(), 0) << "nothing behind the backdrop takes a click";

    QSignalSpy save(prompt, &ClosePrompt::saveChosen);
    QSignalSpy dontSave(prompt, &ClosePrompt::dontSaveChosen);
    QSignalSpy cancel(prompt, &ClosePrompt::cancelChosen);
    for (const char* text : {"Save", "Don't Save", "Cancel"}) {
        QPushButton* b = button(box, QString::fromUtf8(text));
        ASSERT_TRUE(b) << text;
        EXPECT_GE(b->width(), 104);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    EXPECT_EQ(save.count() + dontSave.count() + cancel.count(), 3);
    EXPECT_EQ(save.count(), 1);
    EXPECT_EQ(cancel.count(), 1);

    window.resize(500, 400);
    QApplication::processEvents();
    EXPECT_EQ(box->width(), 500 - 48) << "a narrow window keeps 24 pixels either side";
}

}  // namespace
}  // namespace orvane::ui
