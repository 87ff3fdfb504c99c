#pragma once

// The SuperSource's art (the fill behind the boxes, or a keyed frame in front of them) and
// the border drawn round every enabled box, in the switcher's own units: widths in
// hundredths (0-1600 is 0.00-16.00), softness and the bevel's softness and position in
// percent (0-100), clip and gain in tenths of a percent (0-1000), hue and light direction
// in tenths of a degree (0-3599), saturation and luma 0-1000, light altitude 10-100.

#include <optional>

namespace orvane::geometry {

enum class ArtOption { Background = 0, Foreground = 1 };
enum class BorderBevel { None = 0, InOut = 1, In = 2, Out = 3 };

inline constexpr int kBorderWidthMax = 1600;
inline constexpr int kPercentMax = 100;
inline constexpr int kClipGainMax = 1000;
inline constexpr int kHueCircle = 3600;  // hue and light direction run 0..3599
inline constexpr int kColourMax = 1000;  // saturation and luma
inline constexpr int kLightAltitudeMin = 10;
inline constexpr int kLightAltitudeMax = 100;

struct SuperSourceArt {
    int fillSource = 0;
    int keySource = 0;
    ArtOption option = ArtOption::Background;
    bool preMultiplied = true;
    int clip = 0;
    int gain = 0;
    bool invertKey = false;
    friend bool operator==(const SuperSourceArt&, const SuperSourceArt&) = default;
};

struct SuperSourceBorder {
    bool enabled = false;
    BorderBevel bevel = BorderBevel::None;
    int outerWidth = 0;
    int innerWidth = 0;
    int outerSoftness = 0;
    int innerSoftness = 0;
    int bevelSoftness = 0;
    int bevelPosition = 0;
    int hue = 0;
    int saturation = 0;
    int luma = 0;
    int lightDirection = 0;
    int lightAltitude = kLightAltitudeMin;
    friend bool operator==(const SuperSourceBorder&, const SuperSourceBorder&) = default;
};

// What a preset carries beside its boxes. Either part may be absent: a recall then leaves
// the switcher's own as it is.
struct SuperSourceLook {
    std::optional<SuperSourceArt> art;
    std::optional<SuperSourceBorder> border;
    friend bool operator==(const SuperSourceLook&, const SuperSourceLook&) = default;
};

// The values as a switcher takes them: sources to 16 bits, every number into its range,
// hue and light direction round the circle.
SuperSourceArt inSwitcherRange(const SuperSourceArt& art);
SuperSourceBorder inSwitcherRange(const SuperSourceBorder& border);

}  // namespace orvane::geometry
