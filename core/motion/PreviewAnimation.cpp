/*
 * Works out one animation per box and the latest end once, in the constructor; frameAt then
 * derives each frame from the elapsed time and these stored values alone, so frames may be asked
 * for in any order.
 */
#include "core/motion/PreviewAnimation.h"

#include <algorithm>

namespace orvane::motion {

PreviewAnimation::PreviewAnimation(const Layout& switcher, const Layout& editor, const MotionSettings& motion)
    : switcher_(switcher), editor_(editor), animations_(layoutAnimations(switcher, editor, motion)) {
    endMs_ = std::max(0.0, motion.masterDurationMs);
    for (const BoxAnimation& animation : animations_) endMs_ = std::max(endMs_, windowEndMs(animation));
}

std::array<PreviewBox, 4> PreviewAnimation::frameAt(double sinceStartMs) const {
    const bool hold = sinceStartMs < kPreviewHoldMs;
    const double elapsedMs = sinceStartMs - kPreviewHoldMs;
    std::array<PreviewBox, 4> frame;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const BoxPose& current = switcher_[i];
        if (hold) {
            frame[i].visible = current.enabled;
            // A box that is off during the hold still gets its pose at progress 0, so even a
            // hidden box has a defined place.
            frame[i].shown = current.enabled ? current : animatedPose(animations_[i], 0);
            continue;
        }
        frame[i].visible = current.enabled || editor_[i].enabled;
        frame[i].shown = animatedPose(animations_[i], animationProgress(animations_[i], elapsedMs));
    }
    return frame;
}

}  // namespace orvane::motion
