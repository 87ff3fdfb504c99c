/*
 * Checks the arithmetic that ties a box's crop to an aspect ratio. defaultCropAspect turns a pose
 * into width and height terms, fitCropToAspect goes the other way and rewrites the crop inside the
 * pose it is given, and refreshCropAspect updates the terms held in an EditorState unless that box
 * is locked. Crops count 32000 units across the source and 18000 down it, which makes an uncropped
 * box 16:9.
 */
#include "core/editor/CropAspect.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvane::presets {
namespace {

using geometry::BoxCrop;
using geometry::BoxPose;

// A left crop of 16000 leaves half of 32000, so the width term 16 becomes 8. A top crop of 4500
// leaves three quarters of 18000, and 16 / 0.75 comes back rounded to 21.33.
TEST(DefaultCropAspect, VisibleShapeAsWidthToNine) {
    struct Case {
        const char* name;
        int size;
        BoxCrop crop;
        double width;
    } cases[] = {
        {"uncropped", 400, {}, 16},
        {"left crop of half", 500, {0, 0, 0, 16000}, 8},
        {"top crop of a quarter", 400, {4500, 0, 0, 0}, 21.33},
    };
    for (const auto& c : cases) {
        const CropAspectTerms got = defaultCropAspect(BoxPose{true, 1, 0, 0, c.size, c.crop});
        EXPECT_DOUBLE_EQ(got.width, c.width) << c.name;
        EXPECT_EQ(got.height, 9) << c.name;
    }
}

// With the left crop at 8000, 24000 units stay visible; 16:9 then needs 13500 rows, and the 4500
// left over split into 2250 above and below. A ratio of 0.5 would need 64000 rows, so the height
// stays at 18000, the width shrinks to 9000 and the right side takes 23000.
TEST(FitCropToAspect, EditedSideKeepsItsCropAndTheOtherAxisSplits) {
    struct Case {
        const char* name;
        BoxCrop before;
        double ratio;
        CropSide side;
        BoxCrop want;  // top, right, bottom, left
    } cases[] = {
        {"4:3 from uncropped", {}, 4.0 / 3, CropSide::None, {0, 4000, 0, 4000}},
        {"1:1 from uncropped", {}, 1, CropSide::None, {0, 7000, 0, 7000}},
        {"16:9 takes the crop back", {0, 7000, 0, 7000}, 16.0 / 9, CropSide::None, {0, 0, 0, 0}},
        {"16:9 with a top crop typed", {4500, 0, 0, 0}, 16.0 / 9, CropSide::Top, {4500, 4000, 0, 4000}},
        {"16:9 with the left handle at a quarter", {0, 0, 0, 8000}, 16.0 / 9, CropSide::Left,
         {2250, 0, 2250, 8000}},
        {"too tall for the box: no vertical crop, the opposite side takes the width",
         {}, 0.5, CropSide::Left, {0, 23000, 0, 0}},
    };
    for (const auto& c : cases) {
        BoxPose pose{true, 1, 0, 0, 400, c.before};
        fitCropToAspect(pose, c.ratio, c.side);
        EXPECT_EQ(pose.crop, c.want) << c.name << ": got " << pose.crop.top << "," << pose.crop.right << ","
                                     << pose.crop.bottom << "," << pose.crop.left;
    }
}

TEST(CropAspect, ExtremeStoredValuesStayInDouble) {
    constexpr int kIntMax = std::numeric_limits<int>::max();
    // The largest size with every row but one cropped away: a width term far beyond int.
    const CropAspectTerms wide = defaultCropAspect(BoxPose{true, 1, 0, 0, kIntMax, {9000, 0, 9000, 0}});
    // The visible height counts as 1 here although the crops use up all 18000 rows, which keeps
    // the division finite.
    EXPECT_NEAR(wide.width, 960.0 * (kIntMax / 1000.0) * 9, 0.01);
    EXPECT_EQ(defaultCropAspect(BoxPose{true, 1, kIntMax, -kIntMax, kIntMax, {}}).width, 16);

    // Crops at the int limit on every side: the sums are taken in double and the fitted
    // sides come back within their range.
    BoxPose pose{true, 1, 0, 0, 400, {kIntMax, kIntMax, kIntMax, kIntMax}};
    fitCropToAspect(pose, 16.0 / 9, CropSide::None);
    // Nothing is left of the height, so the fitted width is zero and the whole 32000 splits into
    // 16000 a side.
    EXPECT_EQ(pose.crop, (BoxCrop{kIntMax, 16000, kIntMax, 16000}));
}

TEST(CropAspectLock, LockedBoxesKeepTheirTermsAndUnlockedOnesFollow) {
    EditorState state;
    state.cropAspectLinked[1] = true;
    state.cropAspectWidths[1] = 0;  // counts as 0.01
    state.cropAspectHeights[1] = 9;
    EXPECT_FALSE(lockedCropRatio(state, 0));
    EXPECT_DOUBLE_EQ(*lockedCropRatio(state, 1), 0.01 / 9);

    const BoxPose cropped{true, 1, 0, 0, 500, {0, 0, 0, 16000}};
    refreshCropAspect(state, 0, cropped);
    refreshCropAspect(state, 1, cropped);
    // Half of the width is cropped, so the unlocked box gets 8, while the locked one keeps its
    // typed 0.
    EXPECT_EQ(state.cropAspectWidths[0], 8);
    EXPECT_EQ(state.cropAspectWidths[1], 0);
}

}  // namespace
}  // namespace orvane::presets
