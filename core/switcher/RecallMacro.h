#pragma once

// A recall written down as a switcher macro, so that the switcher plays it by itself: the
// whole start layout first, then frame by frame the fields that changed with a sleep
// between, the frames those the daemon's live recall hands over, ending on every field of
// the target as the live recall's last frame does. That a sleep of N frames lasts exactly N
// output frames, and that the ops between two sleeps land in one frame, is not published:
// the ops are ordered so that neither matters much (see RecallMacro.cpp).

#include <cstddef>
#include <optional>

#include "core/base/Result.h"
#include "core/geometry/ArtAndBorder.h"
#include "core/motion/FrameRate.h"
#include "core/motion/MotionSettings.h"
#include "core/motion/RecallFrames.h"
#include "core/switcher/MacroOps.h"

namespace orvane::switcher {

// The layout a macro starts from or ends on: the boxes, and the parts of the art and border
// that are known (of a target: that the preset carries; the macro leaves the others alone).
struct MacroLayout {
    motion::RecallBoxes boxes{};
    geometry::SuperSourceLook look;
};

inline constexpr int kMinEveryNthFrame = 1;
inline constexpr int kMaxEveryNthFrame = 4;

struct RecallMacroOptions {
    motion::FrameRate rate;  // of the switcher's video mode: a sleep counts its frames
    Generation generation = Generation::From8;
    int superSourceId = 0;
    // Writes one frame in N, with an N-frame sleep between, for a smaller macro.
    int everyNthFrame = 1;
};

// Keeps building bounded whatever duration a preset stores: over 18 minutes at 60 frames a
// second, far beyond any transition.
inline constexpr std::int64_t kMacroFramesLimit = 65536;

struct RecallMacro {
    MacroOps ops;
    std::int64_t frames = 0;  // the frames it sleeps in all
    double durationMs = 0;    // those frames at the rate
};

// Without motion the macro sets the target in one step, as the live recall does.
Result<RecallMacro> recallMacro(const MacroLayout& start, const MacroLayout& target,
                                const std::optional<motion::MotionSettings>& motion, const RecallMacroOptions& options);

}  // namespace orvane::switcher
