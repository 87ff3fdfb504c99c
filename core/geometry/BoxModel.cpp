/*
 * Converts boxes between switcher units and canvas pixels, and between their stored and editing
 * forms. Switcher positions give the box's centre, measured from the canvas centre with y upward;
 * canvas rectangles give the top left corner with y downward. boxToCanvasRect and canvasRectToBox
 * map the full box, and visibleBoxRect and visibleRectToBox build on them to handle the part left
 * by the crop. Results in switcher units are rounded and clamped, so a round trip through pixels
 * may shift a value slightly.
 */
#include "BoxModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane::geometry {

namespace {

double clampFraction(double v) { return std::clamp(v, 0.0, 1.0); }

// Each crop as a share of the full box's width or height, from 0 to 1.
struct CropFractions {
    double left, right, top, bottom;
};

CropFractions fractionsOf(const BoxCrop& crop) {
    // The cast to double avoids integer division, which would turn a left crop of 8000 out of
    // 32000 into 0 instead of 0.25.
    return {clampFraction(crop.left / double(kHorizontalCropRange)),
            clampFraction(crop.right / double(kHorizontalCropRange)),
            clampFraction(crop.top / double(kVerticalCropRange)),
            clampFraction(crop.bottom / double(kVerticalCropRange))};
}

}  // namespace

double roundHalfUpValue(double value) {
    // Comparing the fraction, not adding 0.5 first: 0.49999999999999994 + 0.5 rounds to 1.
    const double down = std::floor(value);
    return value - down >= 0.5 ? down + 1 : down;
}

int roundHalfUp(double value) {
    const double whole = roundHalfUpValue(value);
    // NaN passes through std::clamp unchanged, and casting it to int is undefined.
    if (std::isnan(whole)) return 0;
    return static_cast<int>(std::clamp(whole, double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

// With lo above hi this gives hi, where std::clamp would be undefined.
int clampInt(int value, int lo, int hi) { return std::min(std::max(value, lo), hi); }

// On a 960 x 540 canvas, x 800, y 450 and size 500 give a 480 x 270 rectangle at left 480, top 0:
// the upper right quarter.
CanvasRect boxToCanvasRect(double x, double y, double size, double W, double H) {
    const double r = size / kSizeScale;
    const double width = W * r;
    const double height = H * r;
    return {W / 2 + (x / kHalfWidthUnits) * (W / 2) - width / 2,
            H / 2 - (y / kHalfHeightUnits) * (H / 2) - height / 2, width, height};
}

// The inverse of boxToCanvasRect. Size comes from the width alone, so the rectangle must have the
// canvas's proportions for its height to be kept. When the size is clamped, the centre still comes
// from the given rectangle.
BoxGeometry canvasRectToBox(const CanvasRect& rect, double W, double H, const BoxCrop& crop) {
    BoxGeometry out;
    out.size = clampInt(roundHalfUp(rect.width / W * kSizeScale), kSizeMin, kSizeMax);
    out.x = clampInt(roundHalfUp((rect.left + rect.width / 2 - W / 2) / (W / 2) * kHalfWidthUnits),
                     -kXLimit, kXLimit);
    // Negated because canvas y grows downward and switcher y upward.
    out.y = clampInt(roundHalfUp(-(rect.top + rect.height / 2 - H / 2) / (H / 2) * kHalfHeightUnits),
                     -kYLimit, kYLimit);
    out.crop = crop;
    return out;
}

CanvasRect visibleBoxRect(double x, double y, double size, const BoxCrop& crop, double W, double H) {
    const CanvasRect r = boxToCanvasRect(x, y, size, W, H);
    const CropFractions f = fractionsOf(crop);
    // Each crop is limited on its own, so two opposite crops can add up to more than the whole;
    // the floor of one pixel keeps the width and height positive.
    return {r.left + r.width * f.left, r.top + r.height * f.top,
            std::max(1.0, r.width * (1 - f.left - f.right)),
            std::max(1.0, r.height * (1 - f.top - f.bottom))};
}

// Grows the visible rectangle back to the full box: 240 wide with a quarter cropped on each side
// gives 480, starting 120 further left. A rectangle that visibleBoxRect held at one pixel does not
// lead back to its box.
BoxGeometry visibleRectToBox(const CanvasRect& rect, double W, double H, const BoxCrop& crop) {
    const CropFractions f = fractionsOf(crop);
    // The guard keeps a box whose crops remove all of it finite.
    const double fullWidth = rect.width / std::max(0.0001, 1 - f.left - f.right);
    const double fullHeight = rect.height / std::max(0.0001, 1 - f.top - f.bottom);
    const CanvasRect full{rect.left - fullWidth * f.left, rect.top - fullHeight * f.top, fullWidth,
                          fullHeight};
    return canvasRectToBox(full, W, H, crop);
}

// A stroke centred on the result's edges reaches just to the given rectangle: 100 wide at left 10
// becomes 97 wide at 11.5.
CanvasRect strokeInset(const CanvasRect& rect) {
    const double half = kStrokeWidth / 2;
    return {rect.left + half, rect.top + half, std::max(1.0, rect.width - kStrokeWidth),
            std::max(1.0, rect.height - kStrokeWidth)};
}

CanvasRect strokeOutset(const CanvasRect& rect) {
    const double half = kStrokeWidth / 2;
    return {rect.left - half, rect.top - half, rect.width + kStrokeWidth, rect.height + kStrokeWidth};
}

CanvasRect thumbnailRect(const SuperSourceBox& box) {
    // BoxCrop is filled by position: top, right, bottom, left. All four are int, so a swapped pair
    // would still compile.
    const BoxCrop crop{box.cropTop, box.cropRight, box.cropBottom, box.cropLeft};
    return visibleBoxRect(box.x, box.y, box.size, crop, kThumbnailWidth, kThumbnailHeight);
}

// The centre moves by half the difference of opposite crops. Full width is 3200 * size / 1000
// units and the crop range 32000, which reduces to size / 20000; the vertical 1800 and 18000 give
// the same. A left crop of 8000 at size 500 moves x by 200.
UnitPoint visibleCentre(double x, double y, double size, const BoxCrop& crop) {
    return {x + (double(crop.left) - crop.right) * size / 20000.0,
            y + (double(crop.bottom) - crop.top) * size / 20000.0};
}

// Only index 0 starts enabled, and sources count from 1.
BoxPose initialBoxPose(int index) {
    BoxPose pose;
    pose.enabled = index == 0;
    pose.source = index + 1;
    return pose;
}

SuperSourceBox inSwitcherRange(const SuperSourceBox& box) {
    SuperSourceBox out = box;
    out.source = clampInt(box.source, 0, kSourceMax);
    out.x = clampInt(box.x, -kXLimit, kXLimit);
    out.y = clampInt(box.y, -kYLimit, kYLimit);
    out.size = clampInt(box.size, kSizeMin, kSizeMax);
    out.cropTop = clampInt(box.cropTop, 0, kVerticalCropRange);
    out.cropRight = clampInt(box.cropRight, 0, kHorizontalCropRange);
    out.cropBottom = clampInt(box.cropBottom, 0, kVerticalCropRange);
    out.cropLeft = clampInt(box.cropLeft, 0, kHorizontalCropRange);
    return out;
}

BoxPose toPose(const SuperSourceBox& box) {
    return {box.enabled, box.source, box.x, box.y, box.size,
            BoxCrop{box.cropTop, box.cropRight, box.cropBottom, box.cropLeft}};
}

// Filled by position, so the order must follow the declaration of SuperSourceBox. The id is passed
// in because toPose drops it.
SuperSourceBox toStoredBox(int id, const BoxPose& pose) {
    return {id,          pose.enabled,     pose.source,       pose.x,           pose.y,
            pose.size,   pose.crop.top,    pose.crop.right,   pose.crop.bottom, pose.crop.left};
}

}  // namespace orvane::geometry
