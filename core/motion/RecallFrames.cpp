/*
 * Splits a recall into a plan made once and frames computed from it. recallMotion pairs current
 * and target poses into animations, and recallFrameAt evaluates that plan at a given time,
 * carrying nothing from one frame to the next. The two time helpers turn frame numbers and
 * millisecond lengths into the same nanosecond unit, so they can be compared.
 */
#include "core/motion/RecallFrames.h"

#include <algorithm>
#include <chrono>

#include "core/motion/LookMotion.h"

namespace orvane::motion {

RecallMotion recallMotion(const RecallBoxes& current, const RecallBoxes& target,
                          const geometry::SuperSourceLook& fromLook, const geometry::SuperSourceLook& toLook,
                          const MotionSettings& motion) {
    std::array<BoxPose, 4> from;
    std::array<BoxPose, 4> to;
    for (std::size_t i = 0; i < 4; ++i) {
        from[i] = geometry::toPose(current[i]);
        to[i] = geometry::toPose(target[i]);
    }
    const auto animations = layoutAnimations(from, to, motion);
    RecallMotion out;
    out.fromLook = fromLook;
    out.toLook = toLook;
    out.lookDurationMs = motion.masterDurationMs;
    out.endMs = std::max(0.0, motion.masterDurationMs);
    for (std::size_t i = 0; i < 4; ++i) {
        // The comparison is between poses, after conversion. A box left out here gets no animation
        // and its window cannot push endMs later.
        if (from[i] == to[i]) continue;
        out.animations[i] = animations[i];
        out.endMs = std::max(out.endMs, windowEndMs(animations[i]));
    }
    return out;
}

RecallFrame recallFrameAt(const RecallMotion& motion, double elapsedMs) {
    RecallFrame frame;
    for (std::size_t i = 0; i < 4; ++i) {
        if (!motion.animations[i]) continue;
        const BoxAnimation& animation = *motion.animations[i];
        const double p = animationProgress(animation, elapsedMs);
        frame.progress[i] = p;
        frame.boxes[i] = geometry::toStoredBox(static_cast<int>(i), animatedPose(animation, p));
    }
    frame.look = lookAt(motion.fromLook, motion.toLook, lookProgress(elapsedMs, motion.lookDurationMs));
    return frame;
}

std::int64_t frameStartNs(std::int64_t k, FrameRate rate) {
    constexpr std::int64_t kNsPerSecond = 1'000'000'000;
    // Whole seconds first, so that a long run of a fractional rate does not overflow.
    const std::int64_t frames = k * rate.denominator;
    // At 30000/1001, frame 1 gives 1001 / 30000 = 0 whole seconds, and the remainder 1001 *
    // 1000000000 / 30000 gives 33366666 ns, rounded down.
    return frames / rate.numerator * kNsPerSecond + frames % rate.numerator * kNsPerSecond / rate.numerator;
}

std::int64_t lengthNs(double ms) {
    using namespace std::chrono;
    // Any stored length may arrive: beyond what the clock can add to its present time it
    // counts as the longest it can (about 146 years).
    constexpr double kLongestMs = double(nanoseconds::max().count() / 2) / 1e6;
    // Written as a negation so that NaN also gives 0; a plain ms <= 0 would let it through.
    if (!(ms > 0)) return 0;
    return duration_cast<nanoseconds>(duration<double, std::milli>(std::min(ms, kLongestMs))).count();
}

}  // namespace orvane::motion
