// What sits below the first screen waits for the window's first frame: the inspector's art
// and border are not there while the window is still unpainted, and once it has shown they
// are (the Tab order test walks through them). Before that frame, each widget goes through
// the theme's sheet once.

#include "editor/ui/Editor.h"
#include "editor/ui/MainFrame.h"
#include "editor/widgets/Theme.h"

#include "tests/editor/link/ConnectionTestSupport.h"
#include "tests/editor/link/TestSupport.h"
#include "tests/editor/ui/EditorWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QTest>
#include <gtest/gtest.h>

namespace orvane::ui {
namespace {

QAbstractButton* buttonNamed(QWidget* root, const QString& name) {
    return link::testing::findByAccessibleName<QAbstractButton>(root, name);
}

TEST(FirstFrame, ArtAndBorderComeOnceTheWindowHasShown) {
    testing::EditorWindow shown(link::testing::unusedAddress(), testing::EditorWindow::Show::Later);
    QWidget& window = shown.window;
    Editor* editor = shown.editor.get();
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
}

// Counts the style changes each widget is sent while it lives.
class StyleChanges : public QObject {
public:
    StyleChanges() { QApplication::instance()->installEventFilter(this); }
    ~StyleChanges() override { QApplication::instance()->removeEventFilter(this); }
    int of(QObject* object) const { return counts_.value(object); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::StyleChange) ++counts_[watched];
        if (event->type() == QEvent::Destroy) counts_.remove(watched);
        return false;
    }

private:
    QHash<QObject*, int> counts_;
};

// A widget moved under another parent after it was made takes the sheet again; a drop-down
// then also builds its popup. The shell sets the sheet before the panels are built, so each
// part is made where it stays.
TEST(FirstFrame, EachPanelWidgetTakesTheSheetOnce) {
    testing::EditorWindow shown(link::testing::unusedAddress(), testing::EditorWindow::Show::Later);
    QWidget& window = shown.window;
    Editor* editor = shown.editor.get();
    applyThemeSheet(window);
    StyleChanges changes;
    editor->start(&window);

    const QList<QWidget*> parts = {editor->frame()->inspectorPanel(), editor->frame()->canvasHeader(),
                                   editor->frame()->presetPanel()};
    int combos = 0;
    for (QWidget* part : parts) {
        ASSERT_TRUE(part);
        for (QWidget* w : part->findChildren<QWidget*>()) {
            // The popup of a drop-down is made by the toolkit when the font changes.
            if (w->window() != &window) continue;
            combos += qobject_cast<QComboBox*>(w) != nullptr;
            EXPECT_LE(changes.of(w), 1) << w->metaObject()->className() << " "
                                        << w->accessibleName().toStdString() << " "
                                        << w->objectName().toStdString();
        }
    }
    EXPECT_GE(combos, 4);
}

}  // namespace
}  // namespace orvane::ui
