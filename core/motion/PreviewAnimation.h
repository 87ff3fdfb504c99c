#pragma once

// The preview of a transition on the canvas: the switcher's layout held for a moment, then
// every box on the path the daemon's playback sends it along, timed from the elapsed time
// alone so that a late frame only skips ahead.

#include <array>

#include "core/geometry/BoxModel.h"
#include "core/motion/MotionMath.h"
#include "core/motion/MotionSettings.h"

namespace orvane::motion {

// How long the switcher's layout shows before anything moves.
inline constexpr double kPreviewHoldMs = 150;

struct PreviewBox {
    BoxPose shown;
    bool visible = false;
    friend bool operator==(const PreviewBox&, const PreviewBox&) = default;
};

class PreviewAnimation {
public:
    using Layout = std::array<BoxPose, 4>;

    // switcher: the poses read from the switcher; editor: the layout to preview; motion:
    // the motion block a recall of that layout would send.
    PreviewAnimation(const Layout& switcher, const Layout& editor, const MotionSettings& motion);

    // Every box sinceStartMs after the preview started (slightly negative is fine). During
    // the hold a box on air stands where the switcher has it and the others are hidden;
    // after it a box shows while it is enabled on the switcher or in the editor.
    std::array<PreviewBox, 4> frameAt(double sinceStartMs) const;
    // The frame at this time is the last one: every window has ended.
    bool lastFrame(double sinceStartMs) const { return sinceStartMs >= kPreviewHoldMs + endMs_; }
    // When the moves end after the hold: the overall duration, or a later window's end.
    double endMs() const { return endMs_; }

private:
    Layout switcher_;
    Layout editor_;
    std::array<BoxAnimation, 4> animations_;
    double endMs_ = 0;
};

}  // namespace orvane::motion
