/*
 * Checks the edits of the art and border a preset may carry, and the scales between shown and
 * stored numbers. Art and border are optional parts of the state: carrying one creates it, editing
 * changes it only while it is there, and dropping it removes it. These changes go through the
 * model's history, so undo restores the presence of a part together with its values.
 */
#include "core/editor/LookEdits.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvane::presets {
namespace {

using geometry::SuperSourceArt;
using geometry::SuperSourceBorder;

// The shown number is multiplied by the scale, rounded and kept in range: 12.34 in tenths is
// 123.4, stored as 123. A full circle gives 3600 and stops at 3599 instead of wrapping to 0. The
// limit has to apply before the conversion to int, because converting 1e300 or NaN is undefined in
// C++.
TEST(LookEdits, TypedValuesTakeTheSwitcherUnitsAndStayInRange) {
    const struct {
        const char* name;
        double shown;
        LookScale scale;
        int stored;
    } cases[] = {
        {"width in hundredths", 4.5, kBorderWidthScale, 450},
        {"width rounds halves up", 0.005, kBorderWidthScale, 1},
        {"width beyond 16", 40, kBorderWidthScale, 1600},
        {"negative width", -2, kBorderWidthScale, 0},
        {"softness in percent", 37, kPercentScale, 37},
        {"clip in tenths", 12.34, kClipGainScale, 123},
        {"hue below the full circle", 359.9, kCircleScale, 3599},
        {"hue of a full circle stops short of it", 360, kCircleScale, 3599},
        {"altitude below its minimum", 0, kLightAltitudeScale, 10},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), kColourScale, 0},
        {"huge", 1e300, kColourScale, 1000},
    };
    for (const auto& c : cases) EXPECT_EQ(storedLookValue(c.shown, c.scale), c.stored) << c.name;
    EXPECT_DOUBLE_EQ(shownLookValue(450, kBorderWidthScale), 4.5);
    EXPECT_DOUBLE_EQ(shownLookValue(3599, kCircleScale), 359.9);
}

// The steps are carrying the border, changing its width and carrying the art. The rejected first
// edit and the repeated carry add none, which the three undos confirm.
TEST(LookEdits, CarryingAndEveryChangeIsOneStepAndUndoTakesItBack) {
    EditorModel model;
    SuperSourceBorder border;
    border.outerWidth = 300;
    setBorder(model, border);
    EXPECT_FALSE(model.state().look.border) << "a part the preset does not carry is not edited";
    EXPECT_FALSE(model.canUndo());

    setBorderCarried(model, true);
    ASSERT_TRUE(model.state().look.border);
    EXPECT_EQ(*model.state().look.border, SuperSourceBorder{});
    EXPECT_TRUE(model.editorModified());
    setBorder(model, border);
    setBorderCarried(model, true);  // already carried: no step
    SuperSourceArt art;
    art.fillSource = 3010;
    setArtCarried(model, true, art);
    EXPECT_EQ(model.state().look.art, art);

    model.undo();
    EXPECT_FALSE(model.state().look.art);
    EXPECT_EQ(model.state().look.border, border);
    model.undo();
    EXPECT_EQ(model.state().look.border, SuperSourceBorder{});
    model.undo();
    EXPECT_FALSE(model.state().look.border);
    EXPECT_FALSE(model.canUndo()) << "three edits, three steps";

    // Two redos bring back the border and its width of 300 but not the art, so the drop that
    // follows has values worth restoring.
    model.redo();
    model.redo();
    setBorderCarried(model, false);
    EXPECT_FALSE(model.state().look.border);
    model.undo();
    EXPECT_EQ(model.state().look.border, border) << "dropping the border is undone with its values";
}

// Loading replaces the whole look instead of merging it: art that the preset lacks is removed,
// even though the editor held some. The boxes here have no position, size or crop, and the load
// still succeeds.
TEST(LookEdits, ALoadedPresetBringsItsArtAndBorderAndOneWithoutClearsThem) {
    Json boxes = Json::array();
    for (int i = 0; i < 4; ++i) boxes.push_back({{"id", i}, {"enabled", true}, {"source", i + 1}});
    Json preset{{"id", "p"}, {"name", "P"}, {"superSource", {{"id", 0}, {"boxes", boxes}}}};
    preset["superSource"]["border"] = {{"enabled", true}, {"outerWidth", 250}, {"hue", 1800}};

    EditorModel model;
    setArtCarried(model, true);
    ASSERT_TRUE(model.loadPresetRecord(preset));
    EXPECT_FALSE(model.state().look.art) << "the art held before the load is gone";
    ASSERT_TRUE(model.state().look.border);
    EXPECT_TRUE(model.state().look.border->enabled);
    EXPECT_EQ(model.state().look.border->outerWidth, 250);
    EXPECT_EQ(model.state().look.border->hue, 1800);
    EXPECT_EQ(model.state().look.border->lightAltitude, geometry::kLightAltitudeMin) << "a missing value takes its default";
}

}  // namespace
}  // namespace orvane::presets
