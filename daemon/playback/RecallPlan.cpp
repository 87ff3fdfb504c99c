/*
 * Turns a request body or a stored record into a RecallRequest, and compares one with what the
 * switcher holds. Both readers bring values into range but leave source ids as given, so
 * checkSources has to pass against the current input list before the request is played. planRecall
 * only labels the differences and sends nothing. The first problem found ends a read or a check
 * and comes back as an Error, and no state is kept between calls.
 */
#include "daemon/playback/RecallPlan.h"

#include <algorithm>

#include "core/base/JsonReaders.h"
#include "core/records/ArtAndBorder.h"
#include "core/records/StoredLayout.h"
#include "core/switcher/SourceAvailability.h"

namespace orvane::daemon {

using Json = nlohmann::ordered_json;

namespace {

// Every value in the switcher's ranges but the sources: those are checked against the
// switcher's inputs before the recall plays, so that an id it does not list is refused
// rather than sent as another one.
SuperSourceBoxes inSwitcherRange(SuperSourceBoxes boxes) {
    for (SuperSourceBox& box : boxes) {
        const int source = box.source;
        // This call replaces the whole box, source included, which is why the id is saved before
        // it and put back after.
        box = geometry::inSwitcherRange(box);
        box.source = source;
    }
    return boxes;
}

// Works on its own copy; an absent part stays absent, so planRecall still sees it as not given.
geometry::SuperSourceLook inSwitcherRange(geometry::SuperSourceLook look) {
    if (look.art) {
        // A copy, not a reference: the next line overwrites look.art, and both source ids are then
        // restored from here.
        const geometry::SuperSourceArt given = *look.art;
        look.art = geometry::inSwitcherRange(given);
        look.art->fillSource = given.fillSource;
        look.art->keySource = given.keySource;
    }
    if (look.border) look.border = geometry::inSwitcherRange(*look.border);
    return look;
}

// Why the switcher would refuse source in a box (inBox) or as art; nothing when it takes it.
std::optional<std::string> refusal(int source, std::span<const SwitcherInput> inputs, bool inBox) {
    const auto found = std::find_if(inputs.begin(), inputs.end(), [&](const SwitcherInput& i) { return i.id == source; });
    if (found == inputs.end()) return "the switcher has no input " + std::to_string(source);
    if (!found->availability) return std::nullopt;
    // The two uses have separate rules, so one input may pass as art and still be refused in a
    // box.
    const bool allowed = inBox ? switcher::allowedInSuperSourceBox(*found->availability)
                               : switcher::allowedAsSuperSourceArt(*found->availability);
    if (allowed) return std::nullopt;
    // The long name wins over the short one, and with neither the brackets are dropped. Input 3
    // named "Cam" gives "the switcher does not allow input 3 (Cam) in a SuperSource box".
    const std::string& name = !found->longName.empty() ? found->longName : found->shortName;
    return "the switcher does not allow input " + std::to_string(source) + (name.empty() ? "" : " (" + name + ")") +
           (inBox ? " in a SuperSource box" : " as SuperSource art");
}

// The boxes, art, border and any SuperSource other than 0 that the block names.
Result<void> readLayout(const Json& body, RecallRequest& request) {
    const auto ss = body.find("superSource");
    if (ss == body.end() || ss->is_null()) return Error{"superSource is missing"};
    if (!ss->is_object()) return Error{"superSource must be an object"};
    if (auto id = ss->find("id"); id != ss->end() && !id->is_null()) {
        const auto number = wholeNumber(*id);
        if (!number) return Error{"superSource.id must be a whole number"};
        if (*number != 0) request.superSourceId = *number;
    }
    auto layout = records::readStoredLayout(*ss, true);
    if (!layout) return Error{layout.error()};
    auto look = records::readSuperSourceLook(*ss, true);
    if (!look) return Error{look.error()};
    // Set only once both reads have succeeded, so target and look never come from a half-read
    // block.
    request.target = inSwitcherRange(layout.value());
    request.look = inSwitcherRange(look.value());
    return {};
}

// An unknown current value counts as a change. The target is dereferenced unchecked, so callers
// must make sure it holds a value.
bool changes(const auto& current, const auto& target) { return !current || *current != *target; }

}  // namespace

Result<std::optional<int>> readSuperSourceId(const Json& body) {
    // On JSON that is not an object find gives end(), so such a body also yields nothing rather
    // than an error.
    const auto it = body.find("superSourceId");
    if (it == body.end() || it->is_null()) return std::optional<int>();
    const auto number = wholeNumber(*it);
    if (!number) return Error{"superSourceId must be a whole number"};
    return std::optional<int>(*number);
}

Result<RecallRequest> readRecallRequest(const Json& body) {
    // Without this test an array or a string would be reported as lacking superSource.
    if (!body.is_object()) return Error{"The recall must be a JSON object"};
    RecallRequest request;
    if (auto it = body.find("presetId"); it != body.end() && !it->is_null()) {
        if (!it->is_string()) return Error{"presetId must be a string"};
        request.presetId = it->get<std::string>();
    }
    if (auto it = body.find("live"); it != body.end() && !it->is_null()) {
        if (!it->is_boolean()) return Error{"live must be true or false"};
        request.live = it->get<bool>();
    }
    ORVANE_TRY(readLayout(body, request));
    auto named = readSuperSourceId(body);
    if (!named) return Error{named.error()};
    // Runs after readLayout so that the top-level member wins: superSource.id 1 with superSourceId
    // 2 gives 2. A 0 here counts too, unlike a 0 in the block.
    if (named.value()) request.superSourceId = named.value();
    if (auto it = body.find("motion"); it != body.end() && !it->is_null()) {
        auto motion = motion::readMotionSettings(*it);
        if (!motion) return Error{motion.error()};
        request.motion = std::move(motion).value();
    }
    return request;
}

// Leaves superSourceId empty even when the block has an id; the caller sets it if needed, as
// RecallPlayer::play takes an empty one as 0.
Result<RecallRequest> storedRecall(const Json& record, std::string presetId, bool live) {
    RecallRequest request;
    request.presetId = std::move(presetId);
    request.live = live;
    const auto ss = record.find("superSource");
    if (ss == record.end() || ss->is_null()) return Error{"superSource is missing"};
    auto layout = records::readStoredLayout(*ss);
    if (!layout) return Error{layout.error()};
    request.target = inSwitcherRange(layout.value());
    // The result is taken unchecked, which relies on this lenient reading giving a look whatever
    // the record holds.
    request.look = inSwitcherRange(records::readSuperSourceLook(*ss).value());
    if (auto it = record.find("motion"); it != record.end() && !it->is_null()) {
        request.motion = motion::readMotionSettings(*it, Mistyped::AsAbsent).value();
    }
    return request;
}

Result<void> checkSources(const RecallRequest& request, std::span<const SwitcherInput> inputs) {
    // Boxes that are switched off are checked as well, since the last frame of a recall sends all
    // four.
    for (const SuperSourceBox& box : request.target) {
        // Box ids count from 0 but the message counts from 1, so id 2 is reported as "Box 3".
        if (auto why = refusal(box.source, inputs, true)) return Error{"Box " + std::to_string(box.id + 1) + ": " + *why};
    }
    if (request.look.art) {
        for (const auto& [member, source] : {std::pair{"Art fill source", request.look.art->fillSource},
                                             std::pair{"Art key source", request.look.art->keySource}}) {
            if (auto why = refusal(source, inputs, false)) return Error{std::string(member) + ": " + *why};
        }
    }
    return {};
}

const char* planActionText(PlanAction action) {
    switch (action) {
        case PlanAction::Unchanged: return "unchanged";
        case PlanAction::Enter: return "enter";
        case PlanAction::Exit: return "exit";
        case PlanAction::Move: return "move";
        case PlanAction::Source: return "source";
    }
    // Reached only by a value outside the enumerators.
    return "move";
}

RecallPlan planRecall(const SuperSourceBoxes& current, const geometry::SuperSourceLook& currentLook,
                      const RecallRequest& request) {
    RecallPlan plan{};
    // Boxes are paired by position in the arrays, and recallAnswer reports that same index as
    // boxId.
    for (std::size_t i = 0; i < 4; ++i) {
        const SuperSourceBox& c = current[i];
        const SuperSourceBox& t = request.target[i];
        PlanAction& action = plan.actions[i];
        // The first match wins, so the order matters. A box going from off with source 1 to on
        // with source 2 is Enter, not Source; one that stays on and changes both source and
        // position is Source. A box off on both sides that differs only in position is Move.
        if (geometry::toPose(c) == geometry::toPose(t)) action = PlanAction::Unchanged;
        else if (!c.enabled && t.enabled) action = PlanAction::Enter;
        else if (c.enabled && !t.enabled) action = PlanAction::Exit;
        else if (c.source != t.source) action = PlanAction::Source;
        else action = PlanAction::Move;
    }
    // Stays empty when the request gives no art, and recallAnswer then omits the member; false
    // means the art was given but already matches.
    if (request.look.art) plan.art = changes(currentLook.art, request.look.art);
    if (request.look.border) plan.border = changes(currentLook.border, request.look.border);
    return plan;
}

}  // namespace orvane::daemon
