/*
 * Checks how typed numbers become stored whole numbers, and that each setter changes one field of
 * the selected box as one undo step and does nothing when no box is selected.
 */
#include "core/editor/BoxEdits.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvane::presets {
namespace {

TEST(BoxEdits, TypedWholeNumbersRoundHalvesUpAndStayBounded) {
    // Halves go towards positive infinity, so -12.5 gives -12, where std::round would give -13.
    // Values beyond a million either way are held at that bound, and NaN becomes 0.
    const struct {
        const char* name;
        double typed;
        int stored;
    } cases[] = {
        {"whole", 250, 250},
        {"half up", 12.5, 13},
        {"negative half up", -12.5, -12},
        {"beyond every limit but kept", 40000, 40000},
        {"huge", 1e20, 1'000'000},
        {"huge negative", -1e20, -1'000'000},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(typedWholeNumber(c.typed), c.stored) << c.name;
}

TEST(BoxEdits, EachFieldEditsOnlyItsOwnFieldOfTheSelectedBox) {
    EditorModel model;
    model.selectBox(1);
    setBoxSource(model, 7);
    setBoxEnabled(model, true);
    setBoxSize(model, 25);  // taken as typed, below the slider's minimum
    setBoxX(model, -300.4);
    setBoxY(model, 120);
    geometry::BoxPose expected = geometry::initialBoxPose(1);
    expected.enabled = true;
    expected.source = 7;
    expected.size = 25;
    expected.x = -300;
    expected.y = 120;
    EXPECT_EQ(model.state().poses[1], expected) << "a size edit after the source keeps the source";
    // Five setters make five steps; selecting the box adds none.
    EXPECT_EQ(model.history().undoDepth(), 5u);
    model.undo();
    // The undo takes back the last edit alone: y returns to 0 while x keeps -300, rounded from
    // -300.4.
    EXPECT_EQ(model.state().poses[1].y, 0);
    EXPECT_EQ(model.state().poses[1].x, -300);

    EditorModel none;
    setBoxEnabled(none, true);
    setBoxSource(none, 3);
    setBoxSize(none, 500);
    EXPECT_EQ(none.state(), EditorState{}) << "nothing is selected";
}

}  // namespace
}  // namespace orvane::presets
