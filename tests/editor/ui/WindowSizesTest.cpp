// The whole editor in windows from a small laptop's to a large monitor's, with a library of
// 200 presets and two messages: every control within the content, none over another, no
// text cut short, the controls an operator needs together on screen at the common laptop
// sizes, nothing below the window's edge from 1024 x 640 up and no sideways scrolling from
// 1024 wide up. The canvas keeps its size whatever the library holds: the preset list
// scrolls inside its own panel.

#include "editor/link/DaemonLink.h"
#include "editor/link/OfflinePresetStore.h"
#include "editor/ui/AspectStage.h"
#include "editor/ui/Editor.h"
#include "editor/ui/MainFrame.h"
#include "editor/ui/ErrorPanel.h"
#include "editor/ui/MessageArea.h"
#include "editor/widgets/Theme.h"

#include "tests/editor/link/TestSupport.h"
#include "tests/editor/ui/ThemedEditor.h"
#include "tests/editor/platform/FakeServices.h"
#include "tests/support/Accessibility.h"

#include <QAbstractScrollArea>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <algorithm>
#include <iterator>
#include <memory>

namespace orvane::ui {
namespace {

QStringList presetNames(int count) {
    QStringList names;
    for (int i = 1; i <= count; ++i) names << QStringLiteral("Preset %1").arg(i);
    return names;
}

// The editor with a large library and, when asked, an error and a message under the canvas.
struct SizedEditor : testing::ThemedEditor {
    enum class Messages { None, Two };
    explicit SizedEditor(int presets = 200, Messages messages = Messages::Two) : ThemedEditor({}) {
        addPresets(presetNames(presets));
        if (messages == Messages::Two) showMessages();
    }
    void showMessages() {
        editor->errors().setOperationError(QStringLiteral("Daemon returned 503"));
        frame().messageArea()->say(QStringLiteral("3 presets made offline are now in the daemon's library."));
        settle();
    }

    MainFrame& frame() const { return *editor->frame(); }
    void resize(int width, int height) {
        window.resize(width, height);
        settle();
    }
    QWidget* button(const QString& name) const {
        QAccessibleInterface* found = testing::findAccessible(&frame(), QAccessible::Button, name);
        return found ? qobject_cast<QWidget*>(found->object()) : nullptr;
    }
};

// A widget's rectangle in global coordinates, cut to what its ancestors let show.
QRect shownRect(const QWidget* widget) {
    QRect rect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        rect &= QRect(up->mapToGlobal(QPoint(0, 0)), up->size());
    return rect;
}

// Controls: the visible widgets that take the focus and hold no other such widget.
std::vector<QWidget*> controlsIn(QWidget* root) {
    std::vector<QWidget*> controls;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || !(w->focusPolicy() & Qt::TabFocus)) continue;
        bool holdsControl = false;
        for (QWidget* inner : w->findChildren<QWidget*>())
            if (inner->isVisibleTo(root) && (inner->focusPolicy() & Qt::TabFocus)) holdsControl = true;
        if (!holdsControl) controls.push_back(w);
    }
    return controls;
}

// Parts of one drawn control (a timeline's handles on its track, a crop frame's handles on
// its picture) are placed over each other on purpose by a parent that has no layout.
bool partsOfOneControl(const QWidget* a, const QWidget* b) {
    return a->parentWidget() == b->parentWidget() && !a->parentWidget()->layout();
}

// A widget's rectangle in global coordinates, cut to what its ancestors inside the window
// content let show: what the window would show if it were tall enough.
QRect rectInContent(const QWidget* widget, const QWidget* content) {
    QRect rect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    for (const QWidget* up = widget->parentWidget(); up && up != content; up = up->parentWidget())
        rect &= QRect(up->mapToGlobal(QPoint(0, 0)), up->size());
    return rect;
}

// The widest word of a label's text as shown, which a label that breaks its lines must
// still fit.
int widestWord(const QLabel* label) {
    const bool upper = label->font().capitalization() == QFont::AllUppercase;
    int widest = 0;
    for (const QString& word : label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(upper ? word.toUpper() : word));
    return widest;
}

QString describe(const QWidget* w) {
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->accessibleName());
}

struct WindowSize {
    int width;
    int height;
    bool laptop;
    // Without a selection the inspector's heading is at its longest.
    bool boxSelected = true;
    // The columns' least heights fit the window: nothing lies below its edge, with the two
    // messages shown or without them. At 1024 x 640 the messages take the canvas to its
    // least and the page scrolls a little.
    bool fits = true;
    bool fitsWithoutMessages = true;
};

const WindowSize kSizes[] = {WindowSize{800, 600, false, false, false, false}, WindowSize{1280, 720, true, false},
                             WindowSize{800, 600, false, true, false, false},  WindowSize{1024, 640, false, true, false},
                             WindowSize{1280, 720, true},              WindowSize{1366, 768, true},
                             WindowSize{1920, 1080, false},            WindowSize{2560, 1440, false}};

TEST(WindowSizes, ControlsStayInsideTheContentWithoutOverlapOrSidewaysScrolling) {
    SizedEditor shown;
    for (const WindowSize size : kSizes) {
        SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height
                                          << (size.boxSelected ? "" : ", nothing selected"));
        shown.showMessages();
        if (size.boxSelected)
            shown.editor->model().selectBox(0);
        else
            shown.editor->model().clearSelection();
        // The panel heading at its longest.
        shown.editor->model().setEditorModified(true);
        shown.resize(size.width, size.height);
        MainFrame& frame = shown.frame();
        QWidget* content = frame.widget();
        const QRect contentRect(content->mapToGlobal(QPoint(0, 0)), content->size());

        const std::vector<QWidget*> controls = controlsIn(content);
        ASSERT_GT(controls.size(), 30u);
        for (QWidget* control : controls) {
            const QRect rect(control->mapToGlobal(QPoint(0, 0)), control->size());
            EXPECT_GE(rect.left(), contentRect.left()) << describe(control).toStdString();
            EXPECT_LE(rect.right(), contentRect.right()) << describe(control).toStdString();
            const QWidget* panel = control->parentWidget();
            while (panel && panel->property("orvaneRole") != QStringLiteral("panel")) panel = panel->parentWidget();
            if (!panel) continue;  // the error panel and the update notice draw their own frame
            EXPECT_LE(rect.right(), panel->mapToGlobal(QPoint(panel->width() - 1, 0)).x())
                << describe(control).toStdString() << " past its panel's edge";
        }

        // The inspector stays within the window's height, scrolling on its own when its
        // content is taller, and uses the column's whole height before it does.
        const QWidget* viewportWidget = frame.viewport();
        const int viewportBottom = viewportWidget->mapToGlobal(QPoint(0, viewportWidget->height())).y();
        const QWidget* inspector = frame.inspectorPanel();
        const auto* inspectorScroll = inspector->findChild<QScrollArea*>();
        ASSERT_TRUE(inspectorScroll);
        EXPECT_LE(inspector->mapToGlobal(QPoint(0, inspector->height())).y(), viewportBottom);
        if (inspectorScroll->verticalScrollBar()->maximum() > 0) {
            EXPECT_GE(inspector->height(), viewportWidget->height() - 2 * frame.metrics().margin - 1);
        }
        for (std::size_t i = 0; i < controls.size(); ++i)
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                if (!partsOfOneControl(controls[i], controls[j])) {
                    EXPECT_FALSE(shownRect(controls[i]).intersects(shownRect(controls[j])))
                        << describe(controls[i]).toStdString() << " over " << describe(controls[j]).toStdString();
                }

        // The box tabs at the inspector's top are shown whole, none cut by the panel's edge.
        for (const char* name : {"Box 1", "Box 2", "Box 3", "Box 4"}) {
            const QWidget* tab = shown.button(QString::fromUtf8(name));
            ASSERT_TRUE(tab) << name;
            EXPECT_EQ(shownRect(tab), QRect(tab->mapToGlobal(QPoint(0, 0)), tab->size())) << name << " is cut";
        }
        // No text cut short or run into a control: every label shown on one line has the width
        // its text needs, one that breaks its lines fits its widest word and every line.
        for (const QLabel* label : content->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(content) || label->text().isEmpty()) continue;
            const std::string named = describe(label).toStdString() + " \"" + label->text().toStdString() + "\"";
            if (label->wordWrap()) {
                EXPECT_GE(label->contentsRect().width(), widestWord(label)) << named;
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << named;
            } else {
                EXPECT_GE(label->width(), label->minimumSizeHint().width()) << named;
            }
            for (QWidget* control : controls)
                if (!control->isAncestorOf(label) && !partsOfOneControl(label, control)) {
                    EXPECT_FALSE(shownRect(label).intersects(shownRect(control)))
                        << named << " over " << describe(control).toStdString();
                }
        }
        for (const QAbstractButton* button : content->findChildren<QAbstractButton*>()) {
            if (!button->isVisibleTo(content) || button->text().isEmpty()) continue;
            EXPECT_GE(button->width(), button->minimumSizeHint().width())
                << describe(button).toStdString() << " \"" << button->text().toStdString() << "\"";
        }

        if (size.width >= 1024) {
            EXPECT_EQ(frame.horizontalScrollBar()->maximum(), 0);
        }
        // Nothing below the window's edge: no page to scroll, every control and message in view.
        const QRect viewport(frame.viewport()->mapToGlobal(QPoint(0, 0)), frame.viewport()->size());
        if (size.fits) {
            EXPECT_EQ(frame.verticalScrollBar()->maximum(), 0);
            for (QWidget* control : controls) {
                const QRect inContent = rectInContent(control, content);
                if (!inContent.isEmpty()) {
                    EXPECT_TRUE(viewport.contains(inContent)) << describe(control).toStdString() << " lies outside the window";
                }
            }
            for (const char* name : {"Dismiss error", "Dismiss message"}) {
                QWidget* control = shown.button(QString::fromUtf8(name));
                ASSERT_TRUE(control) << name;
                EXPECT_TRUE(viewport.contains(QRect(control->mapToGlobal(QPoint(0, 0)), control->size()))) << name;
            }
        }

        // The stage keeps 16:9 and never grows past the panel's width.
        const QWidget* canvas = frame.stage()->content();
        EXPECT_NEAR(canvas->width() * 9.0 / 16.0, canvas->height(), 1.0);
        EXPECT_LE(canvas->width(), frame.stage()->width());

        if (!size.laptop) continue;
        // What an operator needs, whole in view beside the messages.
        const auto inView = [&](const char* name) {
            QWidget* control = shown.button(QString::fromUtf8(name));
            if (!control) return ::testing::AssertionFailure() << name << " not found";
            const QRect whole(control->mapToGlobal(QPoint(0, 0)), control->size());
            if (shownRect(control) != whole || !viewport.contains(whole))
                return ::testing::AssertionFailure() << name << " is not whole in view";
            return ::testing::AssertionSuccess();
        };
        for (const char* name : {"Connect", "Preview", "Apply", "New", "Capture", "Load Preset 200"})
            EXPECT_TRUE(inView(name));
        // Dismissed, the messages give their place to the preset rows; the canvas stays as it was.
        const QSize canvasSize = frame.stage()->content()->size();
        for (const char* name : {"Dismiss error", "Dismiss message"})
            QTest::mouseClick(shown.button(QString::fromUtf8(name)), Qt::LeftButton);
        shown.settle();
        EXPECT_EQ(frame.stage()->content()->size(), canvasSize);
        // The newest presets come first in the list.
        for (const char* name : {"Load Preset 200", "Load Preset 199", "Load Preset 198"})
            EXPECT_TRUE(inView(name));
    }
}

TEST(WindowSizes, TheCanvasKeepsItsSizeWhateverTheLibraryHoldsAndTheListScrollsInItsPanel) {
    SizedEditor shown(0, SizedEditor::Messages::None);
    std::vector<QSize> empty;
    for (const WindowSize size : kSizes) {
        shown.resize(size.width, size.height);
        empty.push_back(shown.frame().stage()->content()->size());
    }
    shown.addPresets(presetNames(200));
    for (std::size_t i = 0; i < std::size(kSizes); ++i) {
        const WindowSize size = kSizes[i];
        SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height);
        shown.resize(size.width, size.height);
        EXPECT_EQ(shown.frame().stage()->content()->size(), empty[i]);
        const auto* list = shown.frame().presetPanel()->findChild<QAbstractScrollArea*>(QStringLiteral("presetList"));
        ASSERT_TRUE(list);
        EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << "the list scrolls, not the window";
        if (size.fitsWithoutMessages) {
            EXPECT_EQ(shown.frame().verticalScrollBar()->maximum(), 0);
        }
    }
}

TEST(WindowSizes, FromTheFullSizeUpTheCanvasFillsItsPanelsWidth) {
    SizedEditor shown;
    for (const QSize size : {QSize(1600, 1000), QSize(1920, 1080), QSize(2560, 1440)}) {
        SCOPED_TRACE(::testing::Message() << size.width() << " x " << size.height());
        shown.resize(size.width(), size.height());
        const AspectStage* stage = shown.frame().stage();
        EXPECT_EQ(shown.frame().inspectorPanel()->findChild<QScrollArea*>()->verticalScrollBar()->maximum(), 0)
            << "the inspector shows whole";
        EXPECT_EQ(stage->content()->geometry(), stage->rect());
        EXPECT_EQ(stage->height(), stage->width() * 9 / 16);
    }
}

}  // namespace
}  // namespace orvane::ui
