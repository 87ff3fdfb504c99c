#pragma once

// The preset records the daemon makes from request bodies: checked, in the record's
// member order, with the members it does not know passed through in their order.

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "daemon/switcher/SwitcherLink.h"
#include "core/base/Result.h"

namespace orvane::daemon {

using Json = nlohmann::ordered_json;

struct RecordStamp {
    std::string id;
    std::string now;
    Json source;  // mode, productIdentifier, apiVersion
};

// The source block of presets made while this switcher status holds.
Json presetSource(const SwitcherStatus& status);

// Refuses an input id the switcher's protocol cannot carry (16 bits: a box's source, the
// art's fill and key sources), naming its member as in "superSource.boxes[2].source".
// Members of another type are left to their readers.
Result<void> checkInputIds(const Json& superSource);

// POST /presets: name (a string), superSource (an object with a boxes array and input ids
// the switcher can take), and optionally motion (an object) and the three grid members.
Result<Json> createdPreset(const Json& body, const RecordStamp& stamp);

// PUT /presets/{id}: the stored record with the body's content set in place.
Result<Json> updatedPreset(const Json& stored, const Json& body, const std::string& now);

// POST /presets/capture: the switcher's boxes, art and border as SuperSource 0, no motion;
// the request's superSourceId (which SuperSource was read) is not kept.
Result<Json> capturedPreset(const Json& body, const SuperSourceBoxes& boxes, const geometry::SuperSourceLook& look,
                            const RecordStamp& stamp);

// PUT /presets, one record at a time in the order given: each must be an object, and keeps
// its id unless it has no usable string id (or repeats an earlier one, or one of taken),
// when it gets a new one.
class ReplacementIds {
public:
    ReplacementIds(std::function<std::string()> newId, const std::vector<std::string>& taken);
    Result<void> admit(std::size_t position, Json& record);
    // Takes id for a record that gives it as a string, as admit would keep it; false, and
    // nothing taken, when admit would give the record a new one.
    bool keep(const std::string& id);

private:
    std::function<std::string()> newId_;
    std::unordered_set<std::string> ids_;
};

// The superSource block of four boxes, and after them the parts of look given.
Json superSourceBlock(const SuperSourceBoxes& boxes, const geometry::SuperSourceLook& look = {});

}  // namespace orvane::daemon
