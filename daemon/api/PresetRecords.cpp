/*
 * Turns request bodies into preset records for create, update, capture and bulk replace. The first
 * three run their checks before building anything, so a refused body yields an error and no
 * half-made record; create and capture then share newRecord, while update edits a copy of the
 * stored record. A null name, superSource, motion or grid member counts as not given. Bulk replace
 * goes through ReplacementIds instead, which checks only that each record is an object and settles
 * its id, remembering ids across calls, so the order of the records decides which one keeps a
 * repeated id.
 */
#include "daemon/api/PresetRecords.h"

#include <utility>

#include "core/base/JsonReaders.h"
#include "core/geometry/BoxModel.h"
#include "core/motion/MotionSettings.h"
#include "core/records/ArtAndBorder.h"
#include "core/records/PresetFields.h"

namespace orvane::daemon {

using records::isPresetField;
using records::setInOrder;

namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

// The grid members the body gives, in record order: each count as a whole number (16.0
// is 16), squareGrid as true or false.
Result<Json> gridMembersOf(const Json& body) {
    Json grid = Json::object();
    for (const char* key : {"widescreenGridSubdivisions", "squareGridSubdivisions"}) {
        if (auto it = body.find(key); it != body.end() && !it->is_null()) {
            const auto count = wholeNumber(*it);
            if (!count) return Error{std::string(key) + " must be a whole number"};
            grid[key] = *count;
        }
    }
    if (auto it = body.find("squareGrid"); it != body.end() && !it->is_null()) {
        if (!it->is_boolean()) return Error{"squareGrid must be true or false"};
        grid["squareGrid"] = *it;
    }
    return grid;
}

Result<void> checkSuperSource(const Json& body, bool required) {
    const auto it = body.find("superSource");
    if (it == body.end() || it->is_null()) {
        if (required) return Error{"superSource is missing"};
        return {};
    }
    if (!it->is_object()) return Error{"superSource must be an object"};
    const auto boxes = it->find("boxes");
    if (boxes == it->end() || !boxes->is_array()) return Error{"superSource.boxes must be an array"};
    for (std::size_t i = 0; i < boxes->size(); ++i) {
        // The box read here is used only for its error; the record keeps the body's own JSON for
        // it.
        auto box = motion::readSuperSourceBox((*boxes)[i], "superSource.boxes[" + std::to_string(i) + "]");
        if (!box) return Error{box.error()};
    }
    return checkInputIds(*it);
}

// A number that no input id is, as the box and art readers would take it.
bool outsideInputIds(const Json& value) {
    if (!value.is_number()) return false;
    const double id = geometry::roundHalfUpValue(value.get<double>());
    return id < 0 || id > geometry::kSourceMax;
}

Error notAnInputId(const std::string& member, const Json& value) {
    return Error{member + " must be an input id from 0 to " + std::to_string(geometry::kSourceMax) + ", not " +
                 value.dump()};
}

Result<void> checkMotion(const Json& body) {
    if (auto it = body.find("motion"); it != body.end() && !it->is_null() && !it->is_object()) {
        return Error{"motion must be an object"};
    }
    return {};
}

Result<std::string> nameOf(const Json& body, bool required) {
    const auto it = body.find("name");
    if (it == body.end() || it->is_null()) {
        if (required) return Error{"name is missing"};
        return std::string();
    }
    if (!it->is_string()) return Error{"name must be a string"};
    // A string of blanks passes as an empty name even when one is required, since required asks
    // only that the member is there; capturedPreset puts its default in place of an empty name.
    return trimmed(it->get<std::string>());
}

// A new record: daemon members first, then the body's content members given, then the
// body's other members in their order.
Json newRecord(const Json& body, const RecordStamp& stamp, const std::string& name, const Json& grid,
               Json superSource) {
    Json record;
    // ordered_json appends a new key at the end, so the sequence of these assignments is the
    // member order of the written record.
    record["schemaVersion"] = 1;
    record["id"] = stamp.id;
    record["name"] = name;
    record["createdAt"] = stamp.now;
    record["updatedAt"] = stamp.now;
    record["source"] = stamp.source;
    for (const auto& [key, value] : grid.items()) record[key] = value;
    record["superSource"] = std::move(superSource);
    if (auto it = body.find("motion"); it != body.end() && !it->is_null()) record["motion"] = *it;
    // A key that isPresetField knows is skipped, so a known member that was not handled above is
    // dropped rather than copied from the body.
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (!isPresetField(it.key())) record[it.key()] = *it;
    }
    return record;
}

}  // namespace

// Stops at the first id out of range, boxes before art. Missing or wrongly typed parts pass, as
// this can also be called on a block that checkSuperSource has not seen.
Result<void> checkInputIds(const Json& superSource) {
    if (!superSource.is_object()) return {};
    if (const auto boxes = superSource.find("boxes"); boxes != superSource.end() && boxes->is_array()) {
        for (std::size_t i = 0; i < boxes->size(); ++i) {
            const Json& box = (*boxes)[i];
            if (!box.is_object()) continue;
            if (const auto source = box.find("source"); source != box.end() && outsideInputIds(*source)) {
                return notAnInputId("superSource.boxes[" + std::to_string(i) + "].source", *source);
            }
        }
    }
    if (const auto art = superSource.find("art"); art != superSource.end() && art->is_object()) {
        for (const char* key : {"fillSource", "keySource"}) {
            if (const auto source = art->find(key); source != art->end() && outsideInputIds(*source)) {
                return notAnInputId(std::string("superSource.art.") + key, *source);
            }
        }
    }
    return {};
}

Json presetSource(const SwitcherStatus& status) {
    Json source;
    source["mode"] = status.mode;
    source["productIdentifier"] = status.productIdentifier.empty() ? Json(nullptr) : Json(status.productIdentifier);
    source["apiVersion"] = "v1";
    return source;
}

Json superSourceBlock(const SuperSourceBoxes& boxes, const geometry::SuperSourceLook& look) {
    Json block;
    block["id"] = 0;
    Json list = Json::array();
    for (const auto& box : boxes) list.push_back(motion::writeSuperSourceBox(box));
    block["boxes"] = std::move(list);
    if (look.art || look.border) records::writeSuperSourceLook(block, look);
    return block;
}

Result<Json> createdPreset(const Json& body, const RecordStamp& stamp) {
    if (!body.is_object()) return Error{"The preset must be a JSON object"};
    auto name = nameOf(body, true);
    if (!name) return Error{name.error()};
    // Both checks run before the loop looks at either, and the superSource error is the one
    // reported when both fail.
    for (auto check : {checkSuperSource(body, true), checkMotion(body)}) {
        if (!check) return Error{check.error()};
    }
    auto grid = gridMembersOf(body);
    if (!grid) return Error{grid.error()};
    // at cannot throw here: with required set, checkSuperSource has refused a body whose
    // superSource is missing or null.
    return newRecord(body, stamp, name.value(), grid.value(), body.at("superSource"));
}

Result<Json> updatedPreset(const Json& stored, const Json& body, const std::string& now) {
    if (!body.is_object()) return Error{"The preset must be a JSON object"};
    auto name = nameOf(body, false);
    if (!name) return Error{name.error()};
    for (auto check : {checkSuperSource(body, false), checkMotion(body)}) {
        if (!check) return Error{check.error()};
    }
    auto grid = gridMembersOf(body);
    if (!grid) return Error{grid.error()};
    Json record = stored;
    // nameOf gives an empty string both for a name not given and for a blank one, so the body is
    // asked again: without a name the stored one stays, while "  " sets it to empty.
    if (body.contains("name") && !body.at("name").is_null()) setInOrder(record, "name", name.value());
    setInOrder(record, "updatedAt", now);
    for (const auto& [key, value] : grid->items()) setInOrder(record, key, value);
    // Each block given is passed on whole, with nothing merged in from the stored one: a
    // superSource sent without art brings none along.
    for (const char* key : {"superSource", "motion"}) {
        if (auto it = body.find(key); it != body.end() && !it->is_null()) setInOrder(record, key, *it);
    }
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (!isPresetField(it.key())) record[it.key()] = *it;
    }
    return record;
}

Result<Json> capturedPreset(const Json& body, const SuperSourceBoxes& boxes, const geometry::SuperSourceLook& look,
                            const RecordStamp& stamp) {
    if (!body.is_object()) return Error{"The capture request must be a JSON object"};
    auto name = nameOf(body, false);
    if (!name) return Error{name.error()};
    auto grid = gridMembersOf(body);
    if (!grid) return Error{grid.error()};
    // body is const, so the two members are dropped from a copy; erase does nothing for one that
    // is absent.
    Json content = body;
    content.erase("motion");         // a capture holds the layout only,
    content.erase("superSourceId");  // whichever SuperSource it was read from
    return newRecord(content, stamp, name->empty() ? "Captured layout" : name.value(), grid.value(),
                     superSourceBlock(boxes, look));
}

ReplacementIds::ReplacementIds(std::function<std::string()> newId, const std::vector<std::string>& taken)
    : newId_(std::move(newId)), ids_(taken.begin(), taken.end()) {}

Result<void> ReplacementIds::admit(std::size_t position, Json& record) {
    if (!record.is_object()) return Error{"presets[" + std::to_string(position) + "] must be an object"};
    const auto id = record.find("id");
    // The tests run left to right: get_ref needs a string, and keep, which records the id as it
    // answers, runs only when there is one.
    if (id == record.end() || !id->is_string() || !keep(id->get_ref<const std::string&>())) {
        setInOrder(record, "id", newId_());
        // The new id is recorded too, so a later record that carries the same one is given
        // another.
        ids_.insert(record.at("id").get<std::string>());
    }
    return {};
}

bool ReplacementIds::keep(const std::string& id) {
    // insert reports whether the id was new: for records with ids "a", "a" and "", the first keeps
    // "a", the second finds it there and the third never reaches the set.
    return !id.empty() && ids_.insert(id).second;
}

}  // namespace orvane::daemon
