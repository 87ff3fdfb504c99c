#include "core/editor/NumberDrag.h"
#include "editor/ui/NumberField.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace orvane::ui {
namespace {

TEST(NumberDrag, StepPrecisionAsWritten) {
    struct Case { double step; int precision; } cases[] = {
        {0.01, 2}, {1, 0}, {50, 0}, {0.5, 1}, {0.001, 3}, {0, 0}, {-2, 0}, {1e-5, 5}};
    for (const auto& c : cases) EXPECT_EQ(stepPrecision(c.step), c.precision) << c.step;
}

TEST(NumberDrag, FiveUpwardPixelsPerStepClampedToTheRange) {
    struct Case {
        const char* name;
        double start, step, min, max;
        std::vector<double> moves;  // pointer y after each move, press at y = 100
        std::vector<std::optional<double>> values;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"12 px up with step 0.01", 1.0, 0.01, -inf, inf, {88}, {1.02}},
        {"4 px down changes nothing", 1.0, 0.01, -inf, inf, {104}, {std::nullopt}},
        {"down gives negative steps", 10, 1, -inf, inf, {104, 111}, {std::nullopt, 8}},
        {"stops at the maximum", 95, 1, 0, 100, {50}, {100}},
        {"stops at the minimum", 5, 1, 0, 100, {200}, {0}},
        {"no maximum: transition field in steps of 50", 1000, 50, 0, inf, {0}, {2000}},
        {"back to the start once active gives the start", 3, 1, -inf, inf, {90, 100}, {5, 3}},
        {"a step of 0 counts as 1", 3, 0, -inf, inf, {90}, {5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NumberDrag drag(c.start, 100, {c.step, c.min, c.max});
        for (size_t i = 0; i < c.moves.size(); ++i) {
            const auto v = drag.moveTo(c.moves[i]);
            ASSERT_EQ(v.has_value(), c.values[i].has_value()) << i;
            if (v) {
                EXPECT_NEAR(*v, *c.values[i], 1e-9) << i;
            }
        }
    }
}

struct FieldDrag {
    NumberField field;
    QSignalSpy edits{&field, &NumberField::valueEdited};
    FieldDrag() {
        field.resize(72, 24);
        field.show();
    }
    void drag(Qt::MouseButton button, int dy) {
        const QPoint start(30, 12);
        QTest::mousePress(&field, button, Qt::NoModifier, start);
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(0, dy)), field.mapToGlobal(QPointF(start + QPoint(0, dy))),
                         Qt::NoButton, button, Qt::NoModifier);
        QApplication::sendEvent(&field, &move);
        QTest::mouseRelease(&field, button, Qt::NoModifier, start + QPoint(0, dy));
    }
};

TEST(NumberField, DraggingUpShowsTheStepsPrecisionAndNotifiesLikeTyping) {
    FieldDrag f;
    f.field.setStep(0.01);
    f.field.setRange(0, 10);
    f.field.setValue(1);
    f.drag(Qt::LeftButton, -12);
    EXPECT_EQ(f.field.text(), "1.02");
    ASSERT_EQ(f.edits.count(), 1);
    EXPECT_DOUBLE_EQ(f.edits.at(0).at(0).toDouble(), 1.02);
}

TEST(NumberField, NoDragForSmallMovesSecondaryButtonOrEmptyField) {
    {
        FieldDrag f;
        f.field.setValue(7);
        f.drag(Qt::LeftButton, 4);
        EXPECT_EQ(f.field.text(), "7");
        EXPECT_EQ(f.edits.count(), 0);
    }
    {
        FieldDrag f;
        f.field.setValue(7);
        f.drag(Qt::RightButton, -40);
        EXPECT_EQ(f.field.text(), "7");
        EXPECT_EQ(f.edits.count(), 0);
    }
    {
        FieldDrag f;
        f.field.clear();
        f.drag(Qt::LeftButton, -40);
        EXPECT_EQ(f.field.text(), "");
        EXPECT_EQ(f.edits.count(), 0);
    }
}

TEST(NumberField, DragStopsAtTheMaximum) {
    FieldDrag f;
    f.field.setRange(1, 60);
    f.field.setValue(58);
    f.drag(Qt::LeftButton, -100);
    EXPECT_EQ(f.field.text(), "60");
}

TEST(NumberField, TypingNotifiesOnlyForNumbers) {
    FieldDrag f;
    QTest::keyClicks(&f.field, "12");
    QTest::keyClicks(&f.field, "x");
    ASSERT_EQ(f.edits.count(), 2);
    EXPECT_DOUBLE_EQ(f.edits.at(1).at(0).toDouble(), 12);
    EXPECT_EQ(f.field.cursor().shape(), Qt::SizeVerCursor);
}

}  // namespace
}  // namespace orvane::ui
