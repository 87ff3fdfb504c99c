#pragma once

// The animation rate that recalls play at: the daemon's setting and a show's.

namespace orvane::motion {

inline constexpr int kDefaultFrameRateHz = 50;
inline constexpr int kMinFrameRateHz = 1;
inline constexpr int kMaxFrameRateHz = 60;

}  // namespace orvane::motion
