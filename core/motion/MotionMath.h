#pragma once

// How a box moves between two poses over time: the easing curves, the entry and exit
// points, the interpolation with half-up rounding, and the pose of a box at a moment of
// its move. The editor's preview and the daemon's live recall both draw from here.

#include <array>
#include <string>
#include <string_view>

#include "core/geometry/BoxModel.h"
#include "core/motion/MotionSettings.h"

namespace orvane::motion {

using geometry::BoxPose;

// A box on its way. Position and size stay exact (an endpoint lies at 1600 g, which need
// not be whole) until interpolation rounds them to switcher units.
struct MotionPose {
    MotionPose() = default;
    // Every box pose is a motion pose.
    MotionPose(const BoxPose& pose);

    bool enabled = false;
    int source = 0;
    double x = 0;
    double y = 0;
    double size = 400;
    geometry::BoxCrop crop;
    friend bool operator==(const MotionPose&, const MotionPose&) = default;
};

// The eased progress for p in 0..1. "linear" gives p; the in-out curves of power 2, 3,
// 4 and 5 pass through 0.5 at p = 0.5; any other value eases as the cubic curve.
double easingCurve(double p, std::string_view easing);

// The pose from which a box flies in, or to which it flies out, just beyond the canvas,
// decided from its visible centre. scale sets the size to the smallest, 70.
MotionPose behaviourEndpoint(const MotionPose& pose, std::string_view behaviour, bool scale);

// x, y, size and each crop rounded half-up from a + (b - a) f; enabled and source of b.
BoxPose interpolatePose(const MotionPose& a, const MotionPose& b, double f);

// One box's window and style within a transition.
struct BoxTransition {
    double delayMs = 0;
    double durationMs = kDefaultMasterDurationMs;
    std::string easing{kDefaultEasing};
    std::string sourceTransition{kDefaultSourceTransition};
    double cutPoint = kCutPoint;
    std::string entryBehavior{kDefaultBehaviour};
    std::string exitBehavior{kDefaultBehaviour};
    bool entryScaleFromZero = false;
    bool exitScaleToZero = false;
};

// The transition of a stored entry (its duration defaults to the whole overall one), or
// the defaults over the overall duration when there is none.
BoxTransition transitionOf(const BoxMotion* entry, double masterDurationMs);

enum class BoxMoveKind { Enter, Exit, Move };

struct BoxAnimation {
    BoxMoveKind kind = BoxMoveKind::Move;
    MotionPose from;
    MotionPose to;
    BoxTransition transition;
};

// Entering (disabled now, enabled at the end): from the entry point to the target.
// Leaving: from the current pose to the exit point, disabled there. Otherwise a move.
BoxAnimation makeBoxAnimation(const BoxPose& current, const BoxPose& target, const BoxTransition& transition);

// The four boxes moving from current to target, each with its entry of the motion block.
std::array<BoxAnimation, 4> layoutAnimations(const std::array<BoxPose, 4>& current,
                                             const std::array<BoxPose, 4>& target, const MotionSettings& motion);

// When the box's window ends, measured from the transition's start.
double windowEndMs(const BoxAnimation& animation);

// Progress of the box's move elapsedMs after the transition's start: 0 before its delay,
// 1 after its window; an empty window jumps from 0 to 1 when its delay has passed.
double animationProgress(const BoxAnimation& animation, double elapsedMs);

// The pose shown at progress p. A change of input either cuts on a straight move at the
// cut point ("cut-midpoint") or goes out to the exit point and back in from the entry
// point with the cut at the half ("hide-cut"). Until p reaches 1 the box stays enabled
// when either end is; at p = 1 it is the end pose in switcher units.
BoxPose animatedPose(const BoxAnimation& animation, double p);

}  // namespace orvane::motion
