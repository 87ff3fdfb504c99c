// The inspector in the window's inspector column, in the program's theme, at a wide and a
// narrow window: the colours and sizes it is drawn with. With ORVANE_INSPECTOR_SHOTS naming a
// folder, each window is also saved there as insp-WIDTH.png to be looked at.

#include "tests/editor/ui/inspector/InspectorHarness.h"

#include "editor/ui/MainFrame.h"
#include "editor/ui/canvas/CanvasView.h"
#include "editor/widgets/ErrorSlots.h"
#include "editor/widgets/NumberField.h"

#include <QDir>
#include <QFontMetricsF>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace orvane::ui::inspector::testing {
namespace {

// The image must be a grab of root, as the point is mapped from the widget into root's
// coordinates. It is also used directly as an image pixel, which holds at a device pixel ratio of
// 1.
QColor pixelAt(const QImage& image, QWidget* root, QWidget* w, QPoint local) {
    return image.pixelColor(w->mapTo(root, local));
}

// One frame and one model go through both window sizes, wide first, so what the first pass sets is
// still there in the second. Colours are read from a grab of the whole frame, sizes from the
// widgets themselves.
TEST(InspectorLook, EnabledCroppedLockedBoxInTheWideAndNarrowColumns) {
    applyTheme(*qApp);
    presets::EditorModel model;
    ErrorSlots errors;
    MainFrame frame(errors);
    auto* inspector = new Inspector(model);
    inspector->setSources({{0, "Black"}, {1, "Camera 1"}, {2, "Camera 2"}});
    frame.inspectorLayout()->addWidget(inspector);
    frame.setCanvas(new canvas::CanvasView(model));
    model.editableState().transitionStarts[0] = 0.25;
    model.editableState().transitionEnds[0] = 0.8;
    model.selectBox(0);

    for (const QSize size : {QSize(1600, 1000), QSize(1200, 900)}) {
        SCOPED_TRACE(size.width());
        frame.resize(size);
        frame.show();
        // Lets the pending layout and paint events run, so the sizes and the grab belong to the
        // new window size.
        QApplication::processEvents();
        const auto find = [&](const QString& name, std::optional<QAccessible::Role> role = {}) {
            QAccessibleInterface* n = findNode(QAccessible::queryAccessibleInterface(inspector), name, role);
            return n ? qobject_cast<QWidget*>(n->object()) : nullptr;
        };
        // Clicked in the first pass only. The crop lock it sets lives in the model and is asserted
        // in both passes, so the narrow column is checked in the same locked state.
        if (size.width() == 1600) {
            QTest::mouseClick(qobject_cast<QPushButton*>(find("4:3")), Qt::LeftButton);
            QApplication::processEvents();
        }
        ASSERT_TRUE(model.state().cropAspectLinked[0]);
        const QImage image = frame.grab().toImage();
        if (const QString dir = qEnvironmentVariable("ORVANE_INSPECTOR_SHOTS"); !dir.isEmpty())
            image.save(QDir(dir).filePath(QStringLiteral("insp-%1.png").arg(size.width())));

        // At 1200 the inner margins are 28, so the inspector is 30 narrower than its panel; at
        // 1600 they are 38, which makes 40.
        const bool narrow = size.width() <= 1300;
        const int margins = (narrow ? 28 : 38) + 2;  // the inner margins and the 1 px border
        EXPECT_EQ(inspector->width(), frame.inspectorPanel()->width() - margins) << "the inspector fits its column";
        QWidget* active = find("Box 1", QAccessible::Button);
        QWidget* other = find("Box 2", QAccessible::Button);
        // Three pixels in from the left at half height is inside the button's border but clear of
        // its centred label, so the fill is what gets read.
        EXPECT_EQ(pixelAt(image, &frame, active, {3, active->height() / 2}), QColor(0x77, 0xd8, 0xae));
        EXPECT_EQ(pixelAt(image, &frame, other, {3, other->height() / 2}), QColor(0x17, 0x2a, 0x36));
        EXPECT_GE(active->width(), 28);
        QWidget* cropFrame = find("Crop editor");
        // The height is a whole number of pixels, so it may miss the exact ratio by one: a width
        // of 245 would give 137.8.
        EXPECT_NEAR(cropFrame->height(), cropFrame->width() * 9 / 16.0, 1) << "the crop frame is 16:9";
        EXPECT_EQ(pixelAt(image, &frame, cropFrame, {3, 3}), QColor(0x0c, 0x15, 0x1d));
        // Column 0 is the frame's border, while the point three pixels in, read just above, is its
        // fill.
        EXPECT_EQ(pixelAt(image, &frame, cropFrame, {0, 3}), QColor(0x3a, 0x51, 0x60));
        QWidget* handle = find("Transition start point");
        QWidget* window = find("Move transition range");
        EXPECT_EQ(window->height(), 12) << "2 inside the 16 high track";
        EXPECT_EQ(pixelAt(image, &frame, window->parentWidget(), {10, 12}), QColor(0x0c, 0x15, 0x1d)) << "the track";
        // The handle's mask says which part of the widget is shown, so the thumb's size and centre
        // come from it and not from the widget's own rectangle.
        const QRect thumb = handle->mask().boundingRect();
        EXPECT_EQ(thumb.size(), QSize(8, 18));
        EXPECT_EQ(pixelAt(image, &frame, handle, thumb.center()), QColor(0x38, 0xbd, 0xf8));
        QWidget* size = find("Size value");
        EXPECT_EQ(size->width(), 72);
        // The time labels and resolution read-outs keep their width as their figures change.
        int figureLabels = 0;
        // Digits of unequal width would make a read-out jump as its value changes, so each digit
        // is compared with 0 in the label's own font.
        for (const QLabel* label : inspector->findChildren<QLabel*>()) {
            const QString role = label->property("orvaneRole").toString();
            if (role != "timeLabel" && role != "resolution") continue;
            ++figureLabels;
            const QFontMetricsF metrics(label->font());
            for (const QChar digit : QStringLiteral("123456789"))
                EXPECT_EQ(metrics.horizontalAdvance(digit), metrics.horizontalAdvance(QLatin1Char('0')))
                    << role.toStdString() << " digit " << digit.toLatin1() << " in " << label->font().family().toStdString();
        }
        // The loop skips labels without the two roles and would pass if it met none, so the number
        // of labels it did check is asserted as well.
        EXPECT_EQ(figureLabels, 5);
        // Nothing is squeezed past the column: in the narrow column the pairs stack.
        for (const QWidget* field : inspector->findChildren<NumberField*>()) {
            const QRect r(field->mapTo(inspector, QPoint(0, 0)), field->size());
            // QRect's right() is the last column inside the rectangle, so a field that ends
            // exactly at the edge gives width minus 1.
            EXPECT_LE(r.right(), inspector->width() - 1) << field->accessibleName().toStdString();
        }
        const QPoint start = find("Box transition start")->mapTo(inspector, QPoint(0, 0));
        const QPoint end = find("Box transition end")->mapTo(inspector, QPoint(0, 0));
        // Compared with the flag itself, so both layouts are held: End below Start in the narrow
        // column, and not below it in the wide one.
        EXPECT_EQ(end.y() > start.y(), narrow) << "Start and End stack only in the narrow column";
    }
}

// At a laptop's 1366 x 768 the art and border sections, all of them open, sit inside the
// inspector column with no control over another or past its edge.
TEST(InspectorLook, TheArtAndBorderSectionsFitTheColumnOfASmallScreen) {
    // The theme is applied before any widget is built, as it decides the fonts and margins
    // measured here.
    applyTheme(*qApp);
    presets::EditorModel model;
    ErrorSlots errors;
    MainFrame frame(errors);
    auto* inspector = new Inspector(model);
    inspector->setSources({{0, "Black"}, {3010, "Media Player 1"}, {3011, "Media Player 1 Key"}});
    frame.inspectorLayout()->addWidget(inspector);
    frame.setCanvas(new canvas::CanvasView(model));
    model.selectBox(0);
    geometry::SuperSourceArt art;
    art.fillSource = 3010;
    // Opens the clip and gain fields too, so the art section is at its tallest.
    art.preMultiplied = false;
    model.editableState().look.art = art;
    model.editableState().look.border = geometry::SuperSourceBorder{};
    // The look is changed directly on the state; the commit closes it as one edit before the frame
    // is first shown.
    model.commitEdit();
    frame.resize(1366, 768);
    frame.show();
    QApplication::processEvents();

    const QImage image = inspector->grab().toImage();
    if (const QString dir = qEnvironmentVariable("ORVANE_INSPECTOR_SHOTS"); !dir.isEmpty()) {
        image.save(QDir(dir).filePath(QStringLiteral("insp-look-1366.png")));
        frame.grab().save(QDir(dir).filePath(QStringLiteral("frame-1366.png")));
    }
    std::vector<std::pair<QString, QRect>> controls;
    for (QWidget* w : inspector->findChildren<QWidget*>()) {
        // Visibility is asked relative to the inspector, so only what is hidden within it is
        // skipped.
        if (!w->isVisibleTo(inspector) || w->accessibleName().isEmpty()) continue;
        const QString name = w->accessibleName();
        // Keeps the controls of the two sections by the start of their names. "Invert" and "Set "
        // are needed for the inverted key and the two recall check boxes, whose names do not begin
        // with Art or Border.
        if (!name.startsWith("Art") && !name.startsWith("Border") && !name.startsWith("Invert") &&
            !name.startsWith("Set "))
            continue;
        const QRect r(w->mapTo(inspector, QPoint(0, 0)), w->size());
        EXPECT_GE(r.left(), 0) << name.toStdString();
        EXPECT_LE(r.right(), inspector->width() - 1) << name.toStdString();
        controls.emplace_back(name, r);
    }
    // Two recall check boxes, five art controls, clip and gain, and fourteen border controls make
    // 23. A control that went missing or was renamed would otherwise drop out of the overlap check
    // unnoticed.
    EXPECT_EQ(controls.size(), 23u);
    // Each pair is compared once. Rectangles that only touch share no pixel and do not count as
    // intersecting.
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(controls[i].second.intersects(controls[j].second))
                << controls[i].first.toStdString() << " over " << controls[j].first.toStdString();
}

}  // namespace
}  // namespace orvane::ui::inspector::testing
