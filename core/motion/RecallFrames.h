#pragma once

// A recall's frames as the switcher receives them: which boxes move, how the art and
// border move, when the last frame is due, and what every frame carries. The daemon's
// live recall hands each frame over as it comes; a switcher macro writes the same frames
// down as ops, so both go through here.

#include <array>
#include <cstdint>
#include <optional>

#include "core/geometry/ArtAndBorder.h"
#include "core/geometry/BoxModel.h"
#include "core/motion/FrameRate.h"
#include "core/motion/MotionMath.h"
#include "core/motion/MotionSettings.h"

namespace orvane::motion {

using RecallBoxes = std::array<geometry::SuperSourceBox, 4>;

struct RecallMotion {
    // One animation per box that moves; none for a box already where the recall puts it.
    std::array<std::optional<BoxAnimation>, 4> animations;
    geometry::SuperSourceLook fromLook;  // as the switcher holds it at the start
    geometry::SuperSourceLook toLook;    // the parts the recall gives; the others stay as they are
    double lookDurationMs = 0;           // the art and border move over the whole transition
    // When the last frame, the whole layout and look, is due: the overall duration or a
    // moving box's later window end.
    double endMs = 0;
};

RecallMotion recallMotion(const RecallBoxes& current, const RecallBoxes& target,
                          const geometry::SuperSourceLook& fromLook, const geometry::SuperSourceLook& toLook,
                          const MotionSettings& motion);

// What a recall shows elapsedMs after its start, before its last frame.
struct RecallFrame {
    // Each moving box as it stands, with its progress; none for a box that does not move.
    std::array<std::optional<geometry::SuperSourceBox>, 4> boxes;
    std::array<double, 4> progress{};
    // The parts of the look the recall gives, as they stand.
    geometry::SuperSourceLook look;
};

RecallFrame recallFrameAt(const RecallMotion& motion, double elapsedMs);

// Where frame k starts, in whole nanoseconds from frame 0: the daemon's frame clock counts
// in them.
std::int64_t frameStartNs(std::int64_t k, FrameRate rate);
// A length in milliseconds in whole nanoseconds of that clock.
std::int64_t lengthNs(double ms);

}  // namespace orvane::motion
