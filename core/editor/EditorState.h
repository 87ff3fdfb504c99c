#pragma once

// The editor's undoable content: the four boxes and every per-box motion and crop-aspect
// setting, the overall transition duration, and the SuperSource's art and border. A plain
// value, copied deep.

#include "core/geometry/ArtAndBorder.h"
#include "core/geometry/BoxModel.h"
#include "core/motion/MotionSettings.h"

#include <array>
#include <string>

namespace orvane::presets {

inline constexpr int kBoxCount = 4;

template <typename T>
using PerBox = std::array<T, kBoxCount>;

inline const std::string kDefaultBehavior{motion::kDefaultBehaviour};
inline const std::string kDefaultSourceTransition{motion::kDefaultSourceTransition};
inline const std::string kDefaultEasing{motion::kDefaultEasing};
inline constexpr double kDefaultTransitionDurationMs = motion::kDefaultMasterDurationMs;

struct EditorState {
    PerBox<geometry::BoxPose> poses{geometry::initialBoxPose(0), geometry::initialBoxPose(1),
                                    geometry::initialBoxPose(2), geometry::initialBoxPose(3)};
    PerBox<std::string> entryBehaviors{kDefaultBehavior, kDefaultBehavior, kDefaultBehavior,
                                       kDefaultBehavior};
    PerBox<std::string> exitBehaviors{kDefaultBehavior, kDefaultBehavior, kDefaultBehavior,
                                      kDefaultBehavior};
    PerBox<bool> entryScaleFromZero{};
    PerBox<bool> exitScaleToZero{};
    PerBox<std::string> sourceTransitions{kDefaultSourceTransition, kDefaultSourceTransition,
                                          kDefaultSourceTransition, kDefaultSourceTransition};
    PerBox<double> cropAspectWidths{16, 16, 16, 16};
    PerBox<double> cropAspectHeights{9, 9, 9, 9};
    PerBox<bool> cropAspectLinked{};
    double transitionDurationMs = kDefaultTransitionDurationMs;
    PerBox<double> transitionStarts{0, 0, 0, 0};
    PerBox<double> transitionEnds{1, 1, 1, 1};
    PerBox<std::string> transitionEasings{kDefaultEasing, kDefaultEasing, kDefaultEasing,
                                          kDefaultEasing};
    // Each part only when the preset carries it; without it a recall leaves the switcher's own.
    geometry::SuperSourceLook look;

    // Whole-state equality decides whether an edit made a history step.
    friend bool operator==(const EditorState&, const EditorState&) = default;
};

}  // namespace orvane::presets
