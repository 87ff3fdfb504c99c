#pragma once

// A recall request as the daemon checks it, and the plan of what it changes per box and
// whether it changes the art and the border.

#include <array>
#include <optional>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "daemon/switcher/SwitcherLink.h"
#include "core/base/Result.h"
#include "core/geometry/ArtAndBorder.h"
#include "core/motion/MotionSettings.h"

namespace orvane::daemon {

struct RecallRequest {
    std::optional<std::string> presetId;
    bool live = false;
    // The SuperSource the request names; nothing leaves the choice to the daemon's setting.
    std::optional<int> superSourceId;
    SuperSourceBoxes target{};
    // The parts of the target look the request gives, in the switcher's ranges; a part
    // that is absent is left as the switcher has it.
    geometry::SuperSourceLook look;
    std::optional<motion::MotionSettings> motion;
};

// presetId (a string, optional), live (true or false, false when missing), superSourceId
// (a whole number, optional), superSource (boxes 0 to 3, each complete, and optionally art
// and border, each complete; the target is brought into the switcher's ranges, all but its
// sources, which checkSources judges) and motion
// (optional). A refusal names the member at fault. The block's own id is 0 in every record
// the editor writes, so only another id there names a SuperSource.
Result<RecallRequest> readRecallRequest(const nlohmann::ordered_json& body);

// The recall of a stored preset: its layout, art, border and motion read as the editor
// loads them, a member missing or of the wrong type at its default. Refused only without
// four boxes.
Result<RecallRequest> storedRecall(const nlohmann::ordered_json& record, std::string presetId, bool live);

// Refuses, naming the box or the art's member, a source that the switcher does not list
// among inputs, or that it does not allow there (in a box, or as art); a recall must never
// send such an id. An input that does not say where it is allowed is allowed anywhere.
Result<void> checkSources(const RecallRequest& request, std::span<const SwitcherInput> inputs);

// The optional superSourceId member of a request body: nothing when absent or null.
Result<std::optional<int>> readSuperSourceId(const nlohmann::ordered_json& body);

enum class PlanAction { Unchanged, Enter, Exit, Move, Source };

struct RecallPlan {
    std::array<PlanAction, 4> actions{};
    // Whether the art, and the border, change; nothing for a part the recall leaves alone.
    std::optional<bool> art;
    std::optional<bool> border;
};

const char* planActionText(PlanAction action);

// Per box: unchanged when enabled, source, position, size and crop already match; enter
// or exit when it is switched on or off; source when its input changes; otherwise move.
// A part of the look changes unless the switcher is known to hold it already.
RecallPlan planRecall(const SuperSourceBoxes& current, const geometry::SuperSourceLook& currentLook,
                      const RecallRequest& request);

}  // namespace orvane::daemon
