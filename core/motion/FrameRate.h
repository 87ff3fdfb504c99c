#pragma once

// The animation rate that recalls play at (the daemon's setting and a show's), and the
// frame rate of a switcher's video mode.

namespace orvane::motion {

inline constexpr int kDefaultFrameRateHz = 50;
inline constexpr int kMinFrameRateHz = 1;
inline constexpr int kMaxFrameRateHz = 60;

// A video frame rate as a fraction of frames per second: 50 / 1, or 60000 / 1001 for 59.94.
struct FrameRate {
    int numerator = kDefaultFrameRateHz;
    int denominator = 1;
    double hz() const { return double(numerator) / denominator; }
    friend bool operator==(const FrameRate&, const FrameRate&) = default;
};

}  // namespace orvane::motion
