/*
 * Works out the pose of each box at any moment of a transition. layoutAnimations fixes the two
 * ends and the timing of each box through transitionOf and makeBoxAnimation; animationProgress
 * then turns elapsed time into progress, and animatedPose turns progress into a pose. Easing
 * happens inside animatedPose, so the progress given to it must be linear. Nothing is kept between
 * calls, so moments can be asked for in any order.
 */
#include "core/motion/MotionMath.h"

#include <algorithm>
#include <cmath>

namespace orvane::motion {

using geometry::roundHalfUp;

double easingCurve(double p, std::string_view easing) {
    if (easing == "linear") return p;
    // The power stays 3 for an unknown name, so a stored value outside the set still moves.
    int n = 3;
    if (easing == "ease-in-out-quadratic") n = 2;
    else if (easing == "ease-in-out-quartic") n = 4;
    else if (easing == "ease-in-out-quintic") n = 5;
    // The second half mirrors the first. With n = 3, p = 0.25 gives 4 x 0.015625 = 0.0625 and p =
    // 0.75 gives 1 - 0.125 / 2 = 0.9375.
    if (p < 0.5) return std::pow(2.0, n - 1) * std::pow(p, n);
    return 1 - std::pow(2 - 2 * p, n) / 2;
}

MotionPose::MotionPose(const BoxPose& pose)
    : enabled(pose.enabled), source(pose.source), x(pose.x), y(pose.y), size(pose.size), crop(pose.crop) {}

MotionPose behaviourEndpoint(const MotionPose& pose, std::string_view behaviour, bool scale) {
    // Half width times (1 + size / 1000), divided last: 900 x 1715 / 1000 is exactly 1543.5, where
    // 900 x 1.715 falls just short of the half and would round the wrong way.
    const double grown = 1000 + pose.size;
    // Half the canvas plus half the uncropped box, so the box just clears the edge: size 400 gives
    // 1600 x 1400 / 1000 = 2240, which is 1600 + 640. The crop is not counted, and the size is the
    // one before any scaling down.
    const double X = geometry::kHalfWidthUnits * grown / 1000;
    const double Y = geometry::kHalfHeightUnits * grown / 1000;
    // The visible centre only picks the side; the positions set below are those of the whole box.
    // A centre at exactly 0 goes right and up.
    const geometry::UnitPoint centre = geometry::visibleCentre(pose.x, pose.y, pose.size, pose.crop);
    const double across = centre.x < 0 ? -X : X;
    const double upDown = centre.y < 0 ? -Y : Y;
    // Compared as shares of the half canvas, because the canvas is wider than high: a centre at
    // 800, 600 is 0.5 across but 0.67 up, so it goes vertically. A tie goes vertically too.
    const bool horizontal =
        std::abs(centre.x / geometry::kHalfWidthUnits) > std::abs(centre.y / geometry::kHalfHeightUnits);

    // Starting from the pose's own position lets "left" or "top" change one axis only, and leaves
    // the box in place for an unknown behaviour.
    double x = pose.x;
    double y = pose.y;
    if (behaviour == "top-left") { x = -X; y = Y; }
    else if (behaviour == "top-centre") { x = 0; y = Y; }
    else if (behaviour == "top-right") { x = X; y = Y; }
    else if (behaviour == "bottom-left") { x = -X; y = -Y; }
    else if (behaviour == "bottom-centre") { x = 0; y = -Y; }
    else if (behaviour == "bottom-right") { x = X; y = -Y; }
    else if (behaviour == "left-centre") { x = -X; y = 0; }
    else if (behaviour == "right-centre") { x = X; y = 0; }
    else if (behaviour == "left") { x = -X; }
    else if (behaviour == "right") { x = X; }
    else if (behaviour == "top") { y = Y; }
    else if (behaviour == "bottom") { y = -Y; }
    else if (behaviour == "nearest-edge") {
        if (horizontal) x = across;
        else y = upDown;
    } else if (behaviour == "nearest-corner") { x = across; y = upDown; }
    else if (behaviour == "nearest-centre") {
        if (horizontal) { x = across; y = 0; }
        else { x = 0; y = upDown; }
    }

    MotionPose out = pose;
    out.x = x;
    out.y = y;
    if (scale) out.size = geometry::kSizeMin;
    return out;
}

namespace {

int lerp(double a, double b, double f) { return roundHalfUp(a + (b - a) * f); }

}  // namespace

BoxPose interpolatePose(const MotionPose& a, const MotionPose& b, double f) {
    BoxPose out;
    // Both flags come from the end pose; animatedPose overwrites them where the start still
    // counts.
    out.enabled = b.enabled;
    out.source = b.source;
    out.x = lerp(a.x, b.x, f);
    out.y = lerp(a.y, b.y, f);
    out.size = lerp(a.size, b.size, f);
    out.crop.top = lerp(a.crop.top, b.crop.top, f);
    out.crop.right = lerp(a.crop.right, b.crop.right, f);
    out.crop.bottom = lerp(a.crop.bottom, b.crop.bottom, f);
    out.crop.left = lerp(a.crop.left, b.crop.left, f);
    return out;
}

BoxTransition transitionOf(const BoxMotion* entry, double masterDurationMs) {
    BoxTransition t;
    t.durationMs = masterDurationMs;
    // Without an entry, everything but the duration keeps the defaults of BoxTransition.
    if (entry == nullptr) return t;
    t.delayMs = entry->delayMs;
    t.durationMs = entry->durationMs.value_or(masterDurationMs);
    t.easing = entry->easing;
    t.sourceTransition = entry->sourceTransition;
    t.cutPoint = entry->cutPoint;
    t.entryBehavior = entry->entryBehavior;
    t.exitBehavior = entry->exitBehavior;
    t.entryScaleFromZero = entry->entryScaleFromZero;
    t.exitScaleToZero = entry->exitScaleToZero;
    return t;
}

BoxAnimation makeBoxAnimation(const BoxPose& current, const BoxPose& target, const BoxTransition& transition) {
    BoxAnimation a;
    a.transition = transition;
    if (!current.enabled && target.enabled) {
        a.kind = BoxMoveKind::Enter;
        // Built from the target, so both ends have the same source and are enabled: an entering
        // box shows its new input from the start.
        a.from = behaviourEndpoint(target, transition.entryBehavior, transition.entryScaleFromZero);
        a.to = target;
    } else if (current.enabled && !target.enabled) {
        a.kind = BoxMoveKind::Exit;
        a.from = current;
        a.to = behaviourEndpoint(current, transition.exitBehavior, transition.exitScaleToZero);
        // The exit point is a copy of the current pose and so still enabled; without this the box
        // would stay on after leaving.
        a.to.enabled = false;
    } else {
        // Also taken when both poses are disabled; the box then moves while staying off.
        a.kind = BoxMoveKind::Move;
        a.from = current;
        a.to = target;
    }
    return a;
}

std::array<BoxAnimation, 4> layoutAnimations(const std::array<BoxPose, 4>& current,
                                             const std::array<BoxPose, 4>& target, const MotionSettings& motion) {
    std::array<BoxAnimation, 4> animations;
    for (std::size_t i = 0; i < animations.size(); ++i) {
        // The array index serves as the box id, so the stored ids that count here are 0 to 3.
        const BoxTransition transition = transitionOf(motion.forBox(static_cast<int>(i)), motion.masterDurationMs);
        animations[i] = makeBoxAnimation(current[i], target[i], transition);
    }
    return animations;
}

double windowEndMs(const BoxAnimation& animation) {
    // A negative duration adds nothing, so the window never ends before its delay.
    return animation.transition.delayMs + std::max(0.0, animation.transition.durationMs);
}

double animationProgress(const BoxAnimation& animation, double elapsedMs) {
    const double since = elapsedMs - animation.transition.delayMs;
    // Handled apart to avoid dividing by zero. Otherwise a delay of 200 and a duration of 400 give
    // 0.25 at 300 ms.
    if (animation.transition.durationMs <= 0) return since >= 0 ? 1.0 : 0.0;
    return std::clamp(since / animation.transition.durationMs, 0.0, 1.0);
}

BoxPose animatedPose(const BoxAnimation& animation, double p) {
    const MotionPose& a = animation.from;
    const MotionPose& b = animation.to;
    const BoxTransition& t = animation.transition;
    // Blending the end with itself only rounds it, and returning here skips the enabled rule
    // below, so a leaving box is off at the end.
    if (p >= 1) return interpolatePose(b, b, 1);  // the end pose in switcher units
    BoxPose shown;
    if (a.source == b.source) {
        shown = interpolatePose(a, b, easingCurve(p, t.easing));
    } else if (t.sourceTransition == kHideCut) {
        // Each half is a full eased move of its own: p = 0.25 is midway out and p = 0.75 midway
        // back in. The stored cut point plays no part.
        if (p <= 0.5) {
            shown = interpolatePose(a, behaviourEndpoint(a, t.exitBehavior, t.exitScaleToZero),
                                    easingCurve(2 * p, t.easing));
        } else {
            shown = interpolatePose(behaviourEndpoint(b, t.entryBehavior, t.entryScaleFromZero), b,
                                    easingCurve(2 * p - 1, t.easing));
        }
        // At exactly 0.5 the box stands at its exit point but already has the new source.
        shown.source = p < 0.5 ? a.source : b.source;
    } else {
        shown = interpolatePose(a, b, easingCurve(p, t.easing));
        // Compared with linear progress, not eased: with the cubic curve, a cut point of 0.25
        // falls when the box has covered only 0.0625 of its way.
        shown.source = p < t.cutPoint ? a.source : b.source;
    }
    shown.enabled = a.enabled || b.enabled;
    return shown;
}

}  // namespace orvane::motion
