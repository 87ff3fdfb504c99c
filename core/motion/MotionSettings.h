#pragma once

// The motion block of a preset: per box, the window within the overall transition, the
// easing, how a change of input is played and where the box enters from and leaves to.
// Qt-free; the editor and the daemon both read and write it here.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/base/JsonReaders.h"
#include "core/base/Result.h"
#include "core/geometry/BoxModel.h"

namespace orvane::motion {

using geometry::SuperSourceBox;

// A stored value and the text a drop-down shows for it. Stored values never change meaning.
struct MotionChoice {
    std::string_view value;
    std::string_view shown;
};

// Entry and exit behaviours, in drop-down order.
inline constexpr std::array<MotionChoice, 15> kBehaviours{{
    {"top-left", "Top left"},
    {"top-centre", "Top centre"},
    {"top-right", "Top right"},
    {"bottom-left", "Bottom left"},
    {"bottom-centre", "Bottom centre"},
    {"bottom-right", "Bottom right"},
    {"left-centre", "Left centre"},
    {"right-centre", "Right centre"},
    {"left", "Left"},
    {"right", "Right"},
    {"top", "Top"},
    {"bottom", "Bottom"},
    {"nearest-edge", "Nearest edge"},
    {"nearest-corner", "Nearest corner"},
    {"nearest-centre", "Nearest centre"},
}};

// Easings, in drop-down order.
inline constexpr std::array<MotionChoice, 5> kEasings{{
    {"ease-in-out-quadratic", "Quadratic"},
    {"ease-in-out-cubic", "Bicubic"},
    {"ease-in-out-quartic", "Quartic"},
    {"ease-in-out-quintic", "Quintic"},
    {"linear", "Linear"},
}};

inline constexpr std::string_view kCutMidpoint = "cut-midpoint";
inline constexpr std::string_view kHideCut = "hide-cut";
inline constexpr std::array<std::string_view, 2> kSourceTransitions{kCutMidpoint, kHideCut};

inline constexpr std::string_view kDefaultBehaviour = "nearest-edge";
inline constexpr std::string_view kDefaultEasing = "ease-in-out-cubic";
inline constexpr std::string_view kDefaultSourceTransition = kCutMidpoint;
inline constexpr double kCutPoint = 0.5;
inline constexpr double kDefaultMasterDurationMs = 1000;
inline constexpr double kDefaultCropAspectWidth = 16;
inline constexpr double kDefaultCropAspectHeight = 9;

bool isBehaviour(std::string_view value);
bool isEasing(std::string_view value);
bool isSourceTransition(std::string_view value);
// The drop-down text of a behaviour or an easing; nothing for a value outside the set.
std::optional<std::string_view> behaviourText(std::string_view value);
std::optional<std::string_view> easingText(std::string_view value);

struct CropAspect {
    // Absent when the record had none: it then follows the box's visible shape.
    std::optional<double> width;
    double height = kDefaultCropAspectHeight;
    bool linked = false;
    friend bool operator==(const CropAspect&, const CropAspect&) = default;
};

// One box's entry of the motion block.
struct BoxMotion {
    SuperSourceBox entry;
    SuperSourceBox live;  // its id says which box the entry belongs to
    SuperSourceBox exit;
    double delayMs = 0;
    std::optional<double> durationMs;  // absent: the whole overall duration
    std::string easing{kDefaultEasing};
    std::string sourceTransition{kDefaultSourceTransition};
    double cutPoint = kCutPoint;
    std::string entryBehavior{kDefaultBehaviour};
    std::string exitBehavior{kDefaultBehaviour};
    bool entryScaleFromZero = false;
    bool exitScaleToZero = false;
    CropAspect cropAspect;
    friend bool operator==(const BoxMotion&, const BoxMotion&) = default;
};

struct MotionSettings {
    double masterDurationMs = kDefaultMasterDurationMs;
    std::vector<BoxMotion> boxes;

    // The entry whose live record has that id; of two, the later one. Null when none.
    const BoxMotion* forBox(int boxId) const;
    friend bool operator==(const MotionSettings&, const MotionSettings&) = default;
};

// A stored box, flat (cropTop, ...) or with a nested crop record. Missing members take the
// default box's values (x 0, y 0, size 400, no crop, disabled, source 0, id 0) unless
// requireAll is set; a member of the wrong type, or an id that is not a whole number, is
// refused or read as absent. Source, position, size and crops take any number without a
// range check (a fraction rounds to the whole unit the box holds). where names the record
// in messages, as in "superSource.boxes[2]".
Result<SuperSourceBox> readSuperSourceBox(const nlohmann::ordered_json& json, std::string_view where,
                                          bool requireAll = false, Mistyped mistyped = Mistyped::Refuse);
// Always the flat form, in the order id, enabled, source, x, y, size, cropTop, cropRight,
// cropBottom, cropLeft.
nlohmann::ordered_json writeSuperSourceBox(const SuperSourceBox& box);

// Reads a motion block. Missing or null members take their defaults; a member of the
// wrong type or an entry without a live record is refused with a message naming the
// member, or, read AsAbsent, takes its default (the entry is left out). Numbers are taken
// as they are, a negative delay or duration too, and values outside the value sets are
// kept: the motion math gives them a meaning of their own.
Result<MotionSettings> readMotionSettings(const nlohmann::ordered_json& json, Mistyped mistyped = Mistyped::Refuse);
// Writes the block in its member order; whole numbers are written as integers.
nlohmann::ordered_json writeMotionSettings(const MotionSettings& settings);

}  // namespace orvane::motion
