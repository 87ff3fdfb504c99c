// What sits below the first screen waits for the window's first frame: the inspector's art
// and border are not there while the window is still unpainted, and once it has shown they
// are (the Tab order test walks through them).

#include "editor/ui/Editor.h"
#include "editor/ui/MainFrame.h"
#include "editor/widgets/Theme.h"

#include "tests/editor/link/ConnectionTestSupport.h"
#include "tests/editor/link/TestSupport.h"
#include "tests/editor/platform/FakeServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace orvane::ui {
namespace {

QAbstractButton* buttonNamed(QWidget* root, const QString& name) {
    return link::testing::findByAccessibleName<QAbstractButton>(root, name);
}

TEST(FirstFrame, ArtAndBorderComeOnceTheWindowHasShown) {
    QWidget window;
    platform::fakes::FakeServices services;
    auto editor = std::make_unique<Editor>(services.services(), link::testing::unusedAddress());
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(editor->frame());
    window.resize(1600, 1000);
    editor->start(&window);
    applyThemeSheet(window);
    QWidget* inspector = editor->frame()->inspectorPanel();

    // Not yet shown: only what the first screen needs.
    EXPECT_TRUE(buttonNamed(inspector, QStringLiteral("Set art on recall")) == nullptr);
    EXPECT_TRUE(buttonNamed(inspector, QStringLiteral("Set border on recall")) == nullptr);
    ASSERT_TRUE(buttonNamed(inspector, QStringLiteral("Box 1")));

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QAbstractButton* art = nullptr;
    QAbstractButton* border = nullptr;
    for (int i = 0; i < 20 && !(art && border); ++i) {
        QApplication::processEvents();
        art = buttonNamed(inspector, QStringLiteral("Set art on recall"));
        border = buttonNamed(inspector, QStringLiteral("Set border on recall"));
    }
    ASSERT_TRUE(art);
    ASSERT_TRUE(border);

    delete editor->frame();
}

}  // namespace
}  // namespace orvane::ui
