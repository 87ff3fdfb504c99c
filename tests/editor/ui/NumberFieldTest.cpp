/*
 * Checks a number field from the inside out: the drag arithmetic alone, the widget under simulated
 * mouse and keyboard input, and the widget with an owner that corrects the values it receives.
 * Dragging turns vertical travel into whole steps from the value at the press, and edits reach the
 * outside through the valueEdited signal. The owner answers by calling setValue from within that
 * signal, and the tests fix when the answer may replace the typed text: not while typing, but once
 * the edit ends.
 */
#include "core/editor/NumberDrag.h"
#include "editor/widgets/NumberField.h"

#include <QSignalSpy>
#include <QWidget>
#include <algorithm>
#include <QTest>
#include <gtest/gtest.h>

namespace orvane::ui {
namespace {

TEST(NumberDrag, StepPrecisionAsWritten) {
    // The precision is the number of decimals needed to write the step, also for 1e-5, which gives
    // 5. Zero and negative whole steps give 0.
    struct Case { double step; int precision; } cases[] = {
        {0.01, 2}, {1, 0}, {50, 0}, {0.5, 1}, {0.001, 3}, {0, 0}, {-2, 0}, {1e-5, 5}};
    for (const auto& c : cases) EXPECT_EQ(stepPrecision(c.step), c.precision) << c.step;
}

TEST(NumberDrag, FiveUpwardPixelsPerStepClampedToTheRange) {
    struct Case {
        const char* name;
        double start, step, min, max;
        std::vector<double> moves;  // pointer y after each move, press at y = 100
        // One entry per move, since both lists are read with the same index; nullopt means that
        // the drag has not taken effect yet.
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
    // Part steps are dropped in both directions: 12 px up is 2.4 steps, so 1.0 becomes 1.02, and
    // 11 px down is 2.2 steps, so 10 becomes 8.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NumberDrag drag(c.start, 100, {c.step, c.min, c.max});
        for (size_t i = 0; i < c.moves.size(); ++i) {
            const auto v = drag.moveTo(c.moves[i]);
            // A mismatch leaves the test here, so the expected value is present whenever it is
            // dereferenced below.
            ASSERT_EQ(v.has_value(), c.values[i].has_value()) << i;
            if (v) {
                EXPECT_NEAR(*v, *c.values[i], 1e-9) << i;
            }
        }
    }
}

struct FieldDrag {
    NumberField field;
    // Must follow field, because the spy connects to it on construction.
    QSignalSpy edits{&field, &NumberField::valueEdited};
    FieldDrag() {
        field.resize(72, 24);
        field.show();
    }
    // Negative dy drags upwards. The whole distance arrives in a single move event between press
    // and release.
    void drag(Qt::MouseButton button, int dy) {
        const QPoint start(30, 12);
        QTest::mousePress(&field, button, Qt::NoModifier, start);
        // No button causes a move, hence NoButton first; the button being held goes into the state
        // argument after it.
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
    // One move gives one notification; the release must not add a second.
    ASSERT_EQ(f.edits.count(), 1);
    EXPECT_DOUBLE_EQ(f.edits.at(0).at(0).toDouble(), 1.02);
}

TEST(NumberField, NoDragForSmallMovesSecondaryButtonOrEmptyField) {
    {
        FieldDrag f;
        f.field.setValue(7);
        // 4 px is less than the 5 px that make up a step, so this counts as a plain click.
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
        // An empty field has no number to start a drag from.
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
    // 100 px up is 20 steps of the default size, enough to pass 60 from 58.
    f.drag(Qt::LeftButton, -100);
    EXPECT_EQ(f.field.text(), "60");
}

TEST(NumberField, TypingNotifiesOnlyForNumbers) {
    FieldDrag f;
    QTest::keyClicks(&f.field, "12");
    QTest::keyClicks(&f.field, "x");
    // The keys 1 and 2 notify with 1 and then 12; the x adds nothing.
    ASSERT_EQ(f.edits.count(), 2);
    EXPECT_DOUBLE_EQ(f.edits.at(1).at(0).toDouble(), 12);
    EXPECT_EQ(f.field.cursor().shape(), Qt::SizeVerCursor);
}

// An owner that keeps the value to 1..60, as the animation rate does, and shows what it keeps.
struct ClampingOwner {
    NumberField field;
    QWidget other;
    double kept = 50;
    ClampingOwner() {
        field.setRange(1, 60);
        field.setValue(kept);
        // setValue runs here while the user is still typing, so the field has to hold the new
        // value back instead of overwriting the text.
        QObject::connect(&field, &NumberField::valueEdited, &field, [this](double v) {
            kept = std::clamp(v, 1.0, 60.0);
            field.setValue(kept);
        });
        field.show();
        other.show();
        field.activateWindow();
        (void)QTest::qWaitForWindowActive(&field);
        field.setFocus();
        // Selects the initial 50, so that the next key replaces it rather than adding to it.
        QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    }
};

TEST(NumberField, KeepsTheTypedTextAndShowsTheValueInForceWhenTheEditEnds) {
    {
        ClampingOwner o;
        // The owner receives 7 and then 75, and keeps 60 for the latter, while the text still
        // reads 75.
        QTest::keyClicks(&o.field, "75");
        EXPECT_EQ(o.field.text(), "75");
        EXPECT_EQ(o.kept, 60) << "each number committed as typed";
        QTest::keyClick(&o.field, Qt::Key_Return);
        EXPECT_EQ(o.field.text(), "60");
        o.field.setValue(30);
        EXPECT_EQ(o.field.text(), "30") << "after the edit, a value from elsewhere shows at once";
    }
    {
        ClampingOwner o;
        QTest::keyClick(&o.field, Qt::Key_0);
        EXPECT_EQ(o.field.text(), "0");
        EXPECT_EQ(o.kept, 1);
        // Activating the second window takes the focus from the field without any key press in it.
        o.other.activateWindow();
        (void)QTest::qWaitForWindowActive(&o.other);
        EXPECT_EQ(o.field.text(), "1") << "the focus leaving ends the edit";
    }
    {
        ClampingOwner o;
        // Deletes the selected 50 and leaves the field empty; Return then brings back the value
        // still kept.
        QTest::keyClick(&o.field, Qt::Key_Backspace);
        EXPECT_EQ(o.field.text(), "");
        EXPECT_EQ(o.kept, 50) << "no number, nothing committed";
        QTest::keyClick(&o.field, Qt::Key_Return);
        EXPECT_EQ(o.field.text(), "50");
    }
}

TEST(NumberField, AtMostDecimalsDropsTrailingZeros) {
    // Rounding comes before trimming: 8.999 becomes 9.00 and then 9, and -0.001 must not leave a
    // minus sign in front of the zero.
    const struct { double value; const char* shown; } cases[] = {
        {21.333, "21.33"}, {16, "16"}, {12.5, "12.5"}, {0.01, "0.01"}, {-0.001, "0"}, {8.999, "9"}};
    for (const auto& c : cases) EXPECT_EQ(formatAtMostDecimals(c.value, 2), c.shown) << c.value;
}

}  // namespace
}  // namespace orvane::ui
