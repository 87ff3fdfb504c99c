#pragma once

// A recall request as the daemon checks it, and the plan of what it changes per box.

#include <array>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "daemon/switcher/SwitcherLink.h"
#include "core/base/Result.h"
#include "core/motion/MotionSettings.h"

namespace orvane::daemon {

struct RecallRequest {
    std::optional<std::string> presetId;
    bool live = false;
    SuperSourceBoxes target{};
    std::optional<motion::MotionSettings> motion;
};

// presetId (a string, optional), live (true or false, false when missing), superSource
// (SuperSource 0 with boxes 0 to 3, each complete; the target is the layout brought into
// the switcher's ranges) and motion (optional). A refusal names the member at fault.
Result<RecallRequest> readRecallRequest(const nlohmann::ordered_json& body);

// The recall of a stored preset: its layout and motion read as the editor loads them, a
// member missing or of the wrong type at its default. Refused only without four boxes.
Result<RecallRequest> storedRecall(const nlohmann::ordered_json& record, std::string presetId, bool live);

enum class PlanAction { Unchanged, Enter, Exit, Move, Source };
using RecallPlan = std::array<PlanAction, 4>;

const char* planActionText(PlanAction action);

// Per box: unchanged when enabled, source, position, size and crop already match; enter
// or exit when it is switched on or off; source when its input changes; otherwise move.
RecallPlan planRecall(const SuperSourceBoxes& current, const SuperSourceBoxes& target);

}  // namespace orvane::daemon
