#pragma once

// A SuperSource box in the switcher's integer units and every mapping between those
// units and canvas pixels. Pure arithmetic: no state, no failure.

namespace orvane::geometry {

inline constexpr int kHalfWidthUnits = 1600;
inline constexpr int kHalfHeightUnits = 900;
inline constexpr int kXLimit = 4800;
inline constexpr int kYLimit = 2700;
inline constexpr int kSizeScale = 1000;
inline constexpr int kSizeMin = 70;
inline constexpr int kSizeMax = 1000;
inline constexpr int kHorizontalCropRange = 32000;
inline constexpr int kVerticalCropRange = 18000;
inline constexpr int kSourceMax = 65535;  // input ids are 16-bit on the switcher
inline constexpr double kStrokeWidth = 3.0;

inline constexpr double kCanvasWidth = 960.0;
inline constexpr double kCanvasHeight = 540.0;
inline constexpr double kThumbnailWidth = 160.0;
inline constexpr double kThumbnailHeight = 90.0;

struct CanvasRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const CanvasRect&, const CanvasRect&) = default;
};

struct BoxCrop {
    int top = 0;
    int right = 0;
    int bottom = 0;
    int left = 0;
    friend bool operator==(const BoxCrop&, const BoxCrop&) = default;
};

struct BoxPose {
    bool enabled = false;
    int source = 0;
    int x = 0;
    int y = 0;
    int size = 400;
    BoxCrop crop;
    friend bool operator==(const BoxPose&, const BoxPose&) = default;
};

// One box as presets store it and the daemon exchanges it: the crop is flat.
struct SuperSourceBox {
    int id = 0;
    bool enabled = false;
    int source = 0;
    int x = 0;
    int y = 0;
    int size = 400;
    int cropTop = 0;
    int cropRight = 0;
    int cropBottom = 0;
    int cropLeft = 0;
    friend bool operator==(const SuperSourceBox&, const SuperSourceBox&) = default;
};

// x, y and size in switcher units with the crop they were read with.
struct BoxGeometry {
    int x = 0;
    int y = 0;
    int size = 0;
    BoxCrop crop;
    friend bool operator==(const BoxGeometry&, const BoxGeometry&) = default;
};

struct UnitPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const UnitPoint&, const UnitPoint&) = default;
};

// Nearest whole number, an exact half toward positive infinity (-0.5 -> 0, -2.5 -> -2),
// kept in double so that no finite value overflows.
double roundHalfUpValue(double value);
// roundHalfUpValue as an int: beyond the int range it stops at the limit; NaN counts as 0.
int roundHalfUp(double value);
int clampInt(int value, int lo, int hi);

CanvasRect boxToCanvasRect(double x, double y, double size, double W, double H);
BoxGeometry canvasRectToBox(const CanvasRect& rect, double W, double H, const BoxCrop& crop);
CanvasRect visibleBoxRect(double x, double y, double size, const BoxCrop& crop, double W, double H);
BoxGeometry visibleRectToBox(const CanvasRect& rect, double W, double H, const BoxCrop& crop);
CanvasRect strokeInset(const CanvasRect& rect);
CanvasRect strokeOutset(const CanvasRect& rect);
CanvasRect thumbnailRect(const SuperSourceBox& box);
UnitPoint visibleCentre(double x, double y, double size, const BoxCrop& crop);
BoxPose initialBoxPose(int index);

// The box as a switcher can take it: source, position, size and every crop clamped to
// its range. Stored boxes are kept as they are; this is for what goes to the switcher.
SuperSourceBox inSwitcherRange(const SuperSourceBox& box);

BoxPose toPose(const SuperSourceBox& box);
SuperSourceBox toStoredBox(int id, const BoxPose& pose);

}  // namespace orvane::geometry
