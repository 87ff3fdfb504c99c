/*
 * Checks the main frame's layout, the bars that carry errors, update news and messages, and the
 * theme's look, all on widgets built directly, with no editor or daemon behind them. Layout checks
 * resize a shown frame, let pending events run and then read the panels' geometry. Error text
 * reaches its panel through a shared ErrorSlots, while the update notice and the message area are
 * told what to say directly. Looks are read from the resolved palette and font or from painted
 * pixels. Buttons pressed through the accessibility interface animate first, so their effect is
 * waited for.
 */
#include "editor/ui/AspectStage.h"
#include "editor/ui/ErrorPanel.h"
#include "editor/widgets/ErrorSlots.h"
#include "core/editor/FrameLayout.h"
#include "editor/ui/MainFrame.h"
#include "editor/ui/MessageArea.h"
#include "editor/widgets/Theme.h"
#include "editor/ui/UpdateNotice.h"
#include "tests/support/Accessibility.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QFontInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace orvane::ui {
namespace {

// Matches the accessible name exactly and returns the first hit in child order, or null when there
// is none, so callers assert before using it. Hidden buttons are found too.
QAbstractButton* buttonNamed(QWidget* root, const QString& name) {
    for (auto* b : root->findChildren<QAbstractButton*>())
        if (b->accessibleName() == name) return b;
    return nullptr;
}

// The breakpoint is inclusive on the narrow side: 1300 already gives the narrow metrics and 1301
// is the first wide width. The pixel values here are the ones the next test measures on real
// panels.
TEST(FrameLayout, SwitchesToTwoColumnsAt1300) {
    const FrameMetrics wide = frameMetricsFor(1301);
    EXPECT_FALSE(wide.narrow);
    EXPECT_EQ(wide.margin, 28);
    EXPECT_EQ(wide.rightColumn, 315);
    const FrameMetrics narrow = frameMetricsFor(1300);
    EXPECT_TRUE(narrow.narrow);
    EXPECT_EQ(narrow.margin, 16);
    EXPECT_EQ(narrow.leftColumn, 250);
    EXPECT_EQ(narrow.columnGap, 10);
    EXPECT_EQ(narrow.inspectorMargin, 14);
    EXPECT_EQ(narrow.inspectorGap, 16);
}

TEST(MainFrame, PresetPanelMovesUnderTheCanvasWhenNarrow) {
    ErrorSlots errors;
    MainFrame frame(errors);
    // Shown before the first resize because Qt holds back resize events for a hidden widget, and
    // the panels' geometry would stay stale.
    frame.show();
    // The order crosses the breakpoint at each step, wide, narrow, wide, narrow, so the same frame
    // has to rearrange itself in both directions and not only start out right.
    for (int width : {1301, 1300, 1700, 900}) {
        frame.resize(width, 900);
        // Layout requests are posted events; they have to run before any geometry is read.
        QApplication::processEvents();
        const QRect canvas = frame.canvasPanel()->geometry();
        const QRect presets = frame.presetPanel()->geometry();
        const QRect inspector = frame.inspectorPanel()->geometry();
        SCOPED_TRACE(width);
        if (width > 1300) {
            EXPECT_GT(presets.left(), canvas.right());
            EXPECT_EQ(presets.width(), 315);
            EXPECT_EQ(inspector.width(), 315);
            // QRect::right() is left + width - 1, hence the extra - 1 to get the free space. A
            // canvas covering pixels 0 to 99 with presets starting at 118 gives 118 - 99 - 1 = 18.
            EXPECT_EQ(presets.left() - canvas.right() - 1, 18);
        } else {
            EXPECT_GT(presets.top(), canvas.bottom());
            EXPECT_EQ(presets.width(), canvas.width());
            EXPECT_EQ(inspector.width(), 250);
            EXPECT_EQ(canvas.left() - inspector.right() - 1, 10);
        }
        // The stage keeps 16:9.
        EXPECT_NEAR(frame.stage()->height() * 16.0 / 9.0, frame.stage()->width(), 2);
    }
}

TEST(MainFrame, WorkspaceIsCentredAtMost1680Wide) {
    ErrorSlots errors;
    MainFrame frame(errors);
    frame.show();
    frame.resize(2400, 900);
    QApplication::processEvents();
    QWidget* workspace = frame.findChild<QWidget*>("workspace");
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(workspace->width(), 1680);
    // Centred in the viewport rather than in the frame, since a border or scroll bar takes width
    // from the viewport only. With a viewport of the full 2400 pixels the left edge would be at
    // (2400 - 1680) / 2 = 360.
    EXPECT_EQ(workspace->x(), (frame.viewport()->width() - 1680) / 2);
    EXPECT_EQ(workspace->accessibleName(), "ATEM SuperSource canvas prototype");
}

TEST(MainFrame, CanvasHeaderTextIsSecondaryTextAt12Pixels) {
    ErrorSlots errors;
    MainFrame frame(errors);
    frame.setStyleSheet(themeStyleSheet());
    // A surrounding font of another size must not show through.
    QFont large = frame.font();
    // Clearly different from the expected 12, so a header text that merely inherited the frame's
    // font would fail the size check.
    large.setPixelSize(20);
    frame.setFont(large);
    // Grouped as the grid controls group them: the header's text sits one level down.
    auto* group = new QWidget;
    auto* row = new QHBoxLayout(group);
    auto* count = new QLabel(QStringLiteral("8"), group);
    auto* snap = new QCheckBox(QStringLiteral("Snap"), group);
    auto* undo = new QPushButton(QStringLiteral("Undo"), group);
    row->addWidget(count);
    row->addWidget(snap);
    row->addWidget(undo);
    // The group is made without a parent and joins the frame only here, after the sheet and the
    // font are set, so its widgets must pick up both on being moved in.
    frame.setCanvasHeader(group, nullptr, nullptr);
    frame.show();
    QApplication::processEvents();

    struct Case {
        const char* name;
        QWidget* widget;
        QColor text;
        // A value of zero or less means the size is not checked, as for the button.
        int pixelSize;
    };
    const QColor secondary(QStringLiteral("#9db1c0"));
    for (const Case& c : {Case{"label", count, secondary, 12}, Case{"check box", snap, secondary, 12},
                          // Buttons keep the button look.
                          Case{"button", undo, QColor(QStringLiteral("#111923")), -1}}) {
        SCOPED_TRACE(c.name);
        // The foreground role differs by widget type, so asking the widget for it reads the colour
        // its text is painted in. QColor::name() leaves out alpha and makes a failure readable as
        // hex.
        EXPECT_EQ(c.widget->palette().color(c.widget->foregroundRole()).name().toStdString(), c.text.name().toStdString());
        if (c.pixelSize > 0) {
            // QFontInfo reports the font really used after matching, not just the size that was
            // asked for.
            EXPECT_EQ(QFontInfo(c.widget->font()).pixelSize(), c.pixelSize);
        }
    }
}

TEST(ErrorPanel, ShowsTheFirstSlotAndDismissClearsAll) {
    ErrorSlots errors;
    QWidget window;
    // The window owns the panel. It is declared after the slots and so destroyed before them,
    // which keeps the panel's reference to the slots valid for its whole life.
    ErrorPanel& panel = *new ErrorPanel(errors, &window);
    window.show();
    EXPECT_TRUE(panel.isHidden());
    errors.setSettingsError("Daemon returned 400");
    EXPECT_FALSE(panel.isHidden());
    EXPECT_EQ(panel.message(), "Daemon returned 400");
    errors.setOperationError("Preset name is required");
    errors.setClosePromptError("Disk full");
    // The slot decides, not the time of writing: the operation error replaces the older settings
    // error and is not displaced by the close prompt error set after it.
    EXPECT_EQ(panel.message(), "Preset name is required");

    // Reached as a screen reader reaches it, and pressed through its action.
    QAccessibleInterface* dismiss = testing::findAccessible(&window, QAccessible::Button, "Dismiss error");
    ASSERT_NE(dismiss, nullptr);
    EXPECT_EQ(dismiss->text(QAccessible::Description), "Dismiss error");  // the tooltip
    ASSERT_NE(dismiss->actionInterface(), nullptr);
    dismiss->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return errors.shownMessage().isEmpty(); }, 30000));  // an animated click
    EXPECT_TRUE(errors.shownMessage().isEmpty());
    EXPECT_TRUE(panel.isHidden());

    // The same text as before the dismissal must show again: dismissing empties the slots and does
    // not silence a message for good.
    errors.setSettingsError("Daemon returned 400");
    EXPECT_FALSE(panel.isHidden());
}

TEST(UpdateNotice, HiddenUntilThereIsSomethingToSay) {
    UpdateNotice notice;
    // UpdateNotice::show takes a state and hides the base class's show(), hence the qualified
    // call. A top-level widget starts out hidden, so without this the first check would pass even
    // if an empty state hid nothing.
    notice.QFrame::show();
    notice.show({}, "A newer version is available.", "Download");
    EXPECT_TRUE(notice.isHidden());
    notice.show({"1.0.7", {}, false}, "A newer version is available.", "Download");
    EXPECT_FALSE(notice.isHidden());
    // Same version as before; only the last flag differs, and it alone must hide the notice.
    notice.show({"1.0.7", {}, true}, "A newer version is available.", "Download");
    EXPECT_TRUE(notice.isHidden());
    QAbstractButton* dismiss = buttonNamed(&notice, "Dismiss update notice");
    ASSERT_NE(dismiss, nullptr);
    EXPECT_EQ(dismiss->toolTip(), "Dismiss update notice");
}

TEST(Theme, TextFieldsAndDropDownsShowAKeyboardFocusRingButNotAfterAPress) {
    applyTheme(*qApp);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // The ring is painted outside the control's own rectangle, so the margin has to leave room for
    // it. With a margin of 20 the controls start at x = 20 and the ring is sampled at x = 18.
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(20);
    auto* start = new QPushButton(QStringLiteral("Start"), &window);
    auto* field = new QLineEdit(&window);
    auto* choice = new QComboBox(&window);
    choice->addItems({QStringLiteral("Linear"), QStringLiteral("Ease in")});
    for (QWidget* w : {static_cast<QWidget*>(start), static_cast<QWidget*>(field), static_cast<QWidget*>(choice)})
        layout->addWidget(w);
    window.resize(300, 200);
    window.show();
    window.activateWindow();
    // Widgets only hold keyboard focus in the active window; every hasFocus() check below depends
    // on this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWindow* screen = window.windowHandle();
    const QColor ring(0x38, 0xbd, 0xf8);
    // Two pixels left of the control, half way down: inside the ring, 1 px clear of the field.
    const auto ringPixel = [&](QWidget* w) {
        // Lets pending focus and repaint events finish before the window is rendered for sampling.
        QApplication::processEvents();
        return window.grab().toImage().pixelColor(w->geometry().left() - 2, w->geometry().center().y());
    };

    QTest::mouseClick(screen, Qt::LeftButton, {}, field->geometry().center());
    ASSERT_TRUE(field->hasFocus());
    EXPECT_NE(ringPixel(field), ring) << "no ring after a press";
    EXPECT_FALSE(field->property("keyboardFocus").toBool());

    // Puts the focus just before the field, as Tab follows the order in which the widgets were
    // made: start, field, choice. The mouse reason keeps this step from counting as keyboard
    // focus.
    start->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(screen, Qt::Key_Tab);
    ASSERT_TRUE(field->hasFocus());
    EXPECT_EQ(ringPixel(field), ring) << "a ring when Tab brought the focus";
    EXPECT_TRUE(field->property("keyboardFocus").toBool());
    QTest::keyClick(screen, Qt::Key_Tab);
    ASSERT_TRUE(choice->hasFocus());
    EXPECT_EQ(ringPixel(choice), ring);
    EXPECT_NE(ringPixel(field), ring) << "the ring follows the focus";
    EXPECT_FALSE(field->property("keyboardFocus").toBool());
}

// Showing a status is its announcement (Qt sends the show event to assistive technology
// itself); what it says is its description, and its name stays the same.
TEST(UpdateNotice, IsAStatusThatSaysWhatItFound) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* notice = new UpdateNotice(&window);
    layout->addWidget(notice);
    window.show();
    // The trailing space matters: the description is this sentence and the link text joined with
    // nothing between them.
    const QString sentence = QStringLiteral("An update is available. Download ");
    for (const UpdateNoticeState& state : {UpdateNoticeState{"1.0.7", {}, false}, UpdateNoticeState{{}, "Orvane 1.0.6 is up to date.", false}}) {
        notice->show(state, sentence, QStringLiteral("Orvane 1.0.7."));
        QAccessibleInterface* status = testing::findAccessible(&window, QAccessible::StatusBar, "Update notice");
        ASSERT_NE(status, nullptr) << "the notice is a status, named as before";
        EXPECT_EQ(status->object(), notice);
        EXPECT_EQ(status->text(QAccessible::Description),
                  state.newerVersion.isEmpty() ? state.message : sentence + QStringLiteral("Orvane 1.0.7."));
    }
}

// The message area says the editor's news until dismissed, and a confirmation only for a few
// seconds; both reach assistive technology as a status.
TEST(MessageArea, SaysUntilDismissedAndConfirmsForAFewSeconds) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* area = new MessageArea(&window);
    layout->addWidget(area);
    window.show();
    EXPECT_FALSE(area->isVisible());
    auto* expiry = area->findChild<QTimer*>();
    ASSERT_NE(expiry, nullptr);

    area->say(QStringLiteral("2 presets made while the daemon was unreachable were added to the library"));
    EXPECT_TRUE(area->isVisible());
    EXPECT_FALSE(expiry->isActive()) << "news stays until dismissed";
    QAccessibleInterface* status = testing::findAccessible(&window, QAccessible::StatusBar, "Messages");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(QAccessible::Description),
              QStringLiteral("2 presets made while the daemon was unreachable were added to the library"));
    auto* dismiss = testing::findAccessible(&window, QAccessible::Button, "Dismiss message");
    ASSERT_NE(dismiss, nullptr);
    dismiss->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !area->isVisible(); }, 30000)) << "the press animates first";

    area->confirm(QStringLiteral("Saved first-show.orvane"));
    EXPECT_TRUE(area->isVisible());
    ASSERT_TRUE(expiry->isActive());
    // Read before the timer is restarted below, because start(0) overwrites the interval.
    EXPECT_EQ(expiry->interval(), MessageArea::kConfirmationMs);
    // Its time run out at once instead of waiting four seconds.
    expiry->start(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !area->isVisible(); }, 30000));
}

// The message's label as the bar laid it out, and the height its words need when wrapped at
// word boundaries, as they are painted.
struct MessageFit {
    int given;
    int needed;
};
// Finds the label by its exact class name, so renaming or moving that class breaks the lookup. The
// words come from the label's accessible name.
MessageFit messageFit(QWidget& bar) {
    QWidget* label = nullptr;
    for (QWidget* w : bar.findChildren<QWidget*>())
        if (w->metaObject()->className() == QByteArrayLiteral("orvane::ui::WrappingLabel")) label = w;
    // Without a label, needed exceeds given, so the caller's comparison fails instead of passing
    // on nothing.
    if (!label) return {0, 1};
    const QString text = label->accessibleName();
    // The height of 100000 is only a bound too large to matter; the label's width alone decides
    // where lines break.
    return {label->height(), label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 100000), Qt::TextWordWrap, text).height()};
}

TEST(MessageBars, ALongMessageOfShortWordsGetsEveryLineItPaints) {
    applyTheme(*qApp);
    QString words;
    // 180 very short words give a break point every few characters, so the line count changes
    // readily with the width.
    for (int i = 0; i < 60; ++i) words += QStringLiteral("ab cde f ");
    const QString message = words.trimmed();

    ErrorSlots errors;
    QWidget errorWindow;
    auto* errorLayout = new QVBoxLayout(&errorWindow);
    errorLayout->addWidget(new ErrorPanel(errors, &errorWindow));
    // The stretch takes up the spare height of the 900 pixel window. Otherwise the bar could be
    // given far more than it asked for, and a height computed too small would go unnoticed.
    errorLayout->addStretch(1);
    errors.setOperationError(message);

    QWidget noticeWindow;
    auto* noticeLayout = new QVBoxLayout(&noticeWindow);
    auto* notice = new UpdateNotice(&noticeWindow);
    noticeLayout->addWidget(notice);
    noticeLayout->addStretch(1);
    notice->show({{}, message, false}, {}, {});

    for (QWidget* window : {&errorWindow, &noticeWindow}) {
        window->show();
        for (int width : {260, 333, 480, 701}) {
            window->resize(width, 900);
            QApplication::processEvents();
            const MessageFit fit = messageFit(*window);
            // More height than needed is accepted; only a label too low for its wrapped text
            // fails.
            EXPECT_GE(fit.given, fit.needed) << window->findChild<QFrame*>()->accessibleName().toStdString() << " at " << width;
        }
    }
}

// Each bar's parts take the bar's text colour and size under the theme, and the panel shows
// through them: the error panel's and the update notice's in white, the message area's in the
// program's text colour.
TEST(MessageBars, EveryPartTakesItsBarsLook) {
    applyTheme(*qApp);
    ErrorSlots errors;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* error = new ErrorPanel(errors, &window);
    auto* notice = new UpdateNotice(&window);
    auto* area = new MessageArea(&window);
    for (QWidget* bar : {static_cast<QWidget*>(error), static_cast<QWidget*>(notice), static_cast<QWidget*>(area)})
        layout->addWidget(bar);
    // Each bar gets something to say so that it is visible when the window shows; Qt applies a
    // style sheet's look to a widget when it is first shown.
    errors.setOperationError(QStringLiteral("Preset name is required"));
    notice->show({"1.0.7", {}, false}, QStringLiteral("Orvane 1.0.7 is available. "), QStringLiteral("Download"));
    area->say(QStringLiteral("Saved"));
    window.resize(700, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const struct {
        QWidget* bar;
        QColor text;
        // Counts every descendant widget, not just direct children, so adding or removing a part
        // of a bar means changing its number here.
        int parts;
    } bars[] = {{error, Qt::white, 2}, {notice, Qt::white, 3}, {area, QColor(0xe5, 0xed, 0xf5), 2}};
    for (const auto& [bar, text, parts] : bars) {
        const QList<QWidget*> children = bar->findChildren<QWidget*>();
        EXPECT_EQ(children.size(), parts) << bar->accessibleName().toStdString();
        for (QWidget* part : children) {
            const std::string what = bar->accessibleName().toStdString() + " / " + part->metaObject()->className();
            EXPECT_EQ(part->palette().color(part->foregroundRole()), text) << what;
            // pixelSize() is -1 for a font set in points, so this also requires the size to be
            // given in pixels.
            EXPECT_EQ(part->font().pixelSize(), 12) << what;
            // A fully transparent button colour means the part paints no background of its own
            // over the bar.
            EXPECT_EQ(part->palette().color(QPalette::Button).alpha(), 0) << what;
        }
    }
}

}  // namespace
}  // namespace orvane::ui
