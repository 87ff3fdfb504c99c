/*
 * Turns the motion block of a preset into MotionSettings and back, and tells which stored choices
 * are known. readMotionSettings takes the boxes one by one through readBoxMotion, which reads the
 * live, entry and exit records with readSuperSourceBox. The same Mistyped value is handed down to
 * each level and decides whether a wrong type ends the read with an error or is passed over.
 * Values are not checked against the known choices while reading. Writing uses one fixed layout,
 * whichever form was read.
 */
#include "core/motion/MotionSettings.h"

#include <algorithm>

#include "core/base/JsonReaders.h"
#include "core/base/JsonWriters.h"

namespace orvane::motion {

using Json = nlohmann::ordered_json;

namespace {

// Matches the stored value exactly, case included. The view returned points into the constant
// table, so it outlives the value asked about.
template <std::size_t N>
std::optional<std::string_view> shownOf(const std::array<MotionChoice, N>& choices, std::string_view value) {
    for (const MotionChoice& choice : choices) {
        if (choice.value == value) return choice.shown;
    }
    return std::nullopt;
}

// A box value in switcher units. Any number is taken, however far out of range: only what
// goes to the switcher is brought into range. The box holds whole units, so a fraction
// rounds and a number beyond int stops at its limit.
Result<void> readUnits(const Json& object, const char* key, std::string_view where, bool required, int& out,
                       Mistyped mistyped) {
    const Json* value = presentMember(object, key);
    if (!value) {
        // A missing required member is an error in both modes; only a wrong type is passed over
        // when read AsAbsent, and out then keeps the value it came with.
        if (required) return Error{memberName(where, key) + " is missing"};
        return {};
    }
    if (!value->is_number() && mistyped == Mistyped::AsAbsent) return {};
    if (!value->is_number()) return Error{memberName(where, key) + " must be a number"};
    out = geometry::roundHalfUp(value->get<double>());
    return {};
}

}  // namespace

bool isBehaviour(std::string_view value) { return shownOf(kBehaviours, value).has_value(); }
bool isEasing(std::string_view value) { return shownOf(kEasings, value).has_value(); }
bool isSourceTransition(std::string_view value) {
    return std::find(kSourceTransitions.begin(), kSourceTransitions.end(), value) != kSourceTransitions.end();
}
std::optional<std::string_view> behaviourText(std::string_view value) { return shownOf(kBehaviours, value); }
std::optional<std::string_view> easingText(std::string_view value) { return shownOf(kEasings, value); }

// The pointer leads into boxes, so adding or removing entries can leave it dangling.
const BoxMotion* MotionSettings::forBox(int boxId) const {
    const BoxMotion* found = nullptr;
    // The loop runs to the end instead of stopping at the first match, which is what makes the
    // later of two entries win.
    for (const BoxMotion& box : boxes) {
        if (box.live.id == boxId) found = &box;
    }
    return found;
}

Result<SuperSourceBox> readSuperSourceBox(const Json& json, std::string_view where, bool requireAll,
                                          Mistyped mistyped) {
    // The box starts with its defaults and the readers below fill in what they find, so a member
    // that is passed over needs no further handling.
    SuperSourceBox box;
    // This comes before any required member is looked for, so read AsAbsent a non-object gives the
    // default box even with requireAll set.
    if (!json.is_object() && mistyped == Mistyped::AsAbsent) return box;
    if (!json.is_object()) return Error{std::string(where) + " must be an object"};
    const Mistyped m = mistyped;
    ORVANE_TRY(readWholeMember(json, "id", where, requireAll, box.id, m));
    ORVANE_TRY(readFlagMember(json, "enabled", where, requireAll, box.enabled, m));
    ORVANE_TRY(readUnits(json, "source", where, requireAll, box.source, m));
    ORVANE_TRY(readUnits(json, "x", where, requireAll, box.x, m));
    ORVANE_TRY(readUnits(json, "y", where, requireAll, box.y, m));
    ORVANE_TRY(readUnits(json, "size", where, requireAll, box.size, m));
    // A nested crop wins over the flat members, which are then not looked at. A crop that is not
    // an object enters the branch only under Refuse, to be reported there; read AsAbsent, the flat
    // members are tried instead.
    const bool nestedCrop = presentMember(json, "crop") && (json.at("crop").is_object() || m == Mistyped::Refuse);
    if (nestedCrop) {
        const Json& crop = json.at("crop");
        const std::string cropWhere = memberName(where, "crop");
        if (!crop.is_object()) return Error{cropWhere + " must be an object"};
        ORVANE_TRY(readUnits(crop, "top", cropWhere, requireAll, box.cropTop, m));
        ORVANE_TRY(readUnits(crop, "right", cropWhere, requireAll, box.cropRight, m));
        ORVANE_TRY(readUnits(crop, "bottom", cropWhere, requireAll, box.cropBottom, m));
        ORVANE_TRY(readUnits(crop, "left", cropWhere, requireAll, box.cropLeft, m));
    } else {
        ORVANE_TRY(readUnits(json, "cropTop", where, requireAll, box.cropTop, m));
        ORVANE_TRY(readUnits(json, "cropRight", where, requireAll, box.cropRight, m));
        ORVANE_TRY(readUnits(json, "cropBottom", where, requireAll, box.cropBottom, m));
        ORVANE_TRY(readUnits(json, "cropLeft", where, requireAll, box.cropLeft, m));
    }
    return box;
}

// The JSON type keeps members in the order they are first assigned, so the order of these lines is
// the order in the stored record.
Json writeSuperSourceBox(const SuperSourceBox& box) {
    Json out;
    out["id"] = box.id;
    out["enabled"] = box.enabled;
    out["source"] = box.source;
    out["x"] = box.x;
    out["y"] = box.y;
    out["size"] = box.size;
    out["cropTop"] = box.cropTop;
    out["cropRight"] = box.cropRight;
    out["cropBottom"] = box.cropBottom;
    out["cropLeft"] = box.cropLeft;
    return out;
}

namespace {

// An entry that cannot name its box (no live record of its own) is refused, or read
// AsAbsent, left out: nullopt.
Result<std::optional<BoxMotion>> readBoxMotion(const Json& json, const std::string& where, Mistyped m) {
    // There are two ways to yield no box: an error, which ends the whole read, and an empty
    // optional, which drops just this entry.
    const bool lenient = m == Mistyped::AsAbsent;
    if (!json.is_object()) {
        if (lenient) return std::optional<BoxMotion>{};
        return Error{where + " must be an object"};
    }
    BoxMotion box;
    if (!presentMember(json, "live") || (lenient && !json.at("live").is_object())) {
        if (lenient) return std::optional<BoxMotion>{};
        return Error{memberName(where, "live") + " is missing: it names the box"};
    }
    {
        // Nothing is required inside the record, so a live record without an id takes the default
        // id 0 and its entry belongs to box 0.
        auto live = readSuperSourceBox(json.at("live"), memberName(where, "live"), false, m);
        if (!live) return Error{live.error()};
        box.live = live.value();
    }
    // The copies stand only when the entry or exit record is absent. A record that is present
    // replaces the copy whole, and members missing from it take the default box's values, not
    // those of live: an entry with just x 500 has size 400 whatever the live size is.
    box.entry = box.live;
    box.exit = box.live;
    if (presentMember(json, "entry") && (!lenient || json.at("entry").is_object())) {
        auto entry = readSuperSourceBox(json.at("entry"), memberName(where, "entry"), false, m);
        if (!entry) return Error{entry.error()};
        box.entry = entry.value();
    }
    if (presentMember(json, "exit") && (!lenient || json.at("exit").is_object())) {
        auto exit = readSuperSourceBox(json.at("exit"), memberName(where, "exit"), false, m);
        if (!exit) return Error{exit.error()};
        box.exit = exit.value();
    }
    ORVANE_TRY(readNumberMember(json, "delayMs", where, box.delayMs, m));
    // The duration is set only when a number is there, because an empty one means the overall
    // duration: transitionOf fills that in later. A plain default here would lose the difference
    // between "not given" and "given as the same number".
    if (presentMember(json, "durationMs") && (!lenient || json.at("durationMs").is_number())) {
        double duration = 0;
        ORVANE_TRY(readNumberMember(json, "durationMs", where, duration, m));
        box.durationMs = duration;
    }
    // Any text is kept. In the motion math an unknown easing runs as the cubic curve, an unknown
    // behaviour leaves the box at its own position, and an unknown source transition plays as a
    // straight move with a cut.
    ORVANE_TRY(readStringMember(json, "easing", where, box.easing, m));
    ORVANE_TRY(readStringMember(json, "sourceTransition", where, box.sourceTransition, m));
    ORVANE_TRY(readNumberMember(json, "cutPoint", where, box.cutPoint, m));
    ORVANE_TRY(readStringMember(json, "entryBehavior", where, box.entryBehavior, m));
    ORVANE_TRY(readStringMember(json, "exitBehavior", where, box.exitBehavior, m));
    ORVANE_TRY(readFlagMember(json, "entryScaleFromZero", where, false, box.entryScaleFromZero, m));
    ORVANE_TRY(readFlagMember(json, "exitScaleToZero", where, false, box.exitScaleToZero, m));
    // Read AsAbsent, a cropAspect that is not an object is skipped as a whole and the defaults
    // stay.
    if (presentMember(json, "cropAspect") && (!lenient || json.at("cropAspect").is_object())) {
        const Json& aspect = json.at("cropAspect");
        const std::string aspectWhere = memberName(where, "cropAspect");
        if (!aspect.is_object()) return Error{aspectWhere + " must be an object"};
        // Like the duration, the width stays empty unless a number is stored, since its absence
        // has a meaning of its own.
        if (presentMember(aspect, "width") && (!lenient || aspect.at("width").is_number())) {
            double width = 0;
            ORVANE_TRY(readNumberMember(aspect, "width", aspectWhere, width, m));
            box.cropAspect.width = width;
        }
        ORVANE_TRY(readNumberMember(aspect, "height", aspectWhere, box.cropAspect.height, m));
        ORVANE_TRY(readFlagMember(aspect, "linked", aspectWhere, false, box.cropAspect.linked, m));
    }
    return std::optional<BoxMotion>{std::move(box)};
}

}  // namespace

Result<MotionSettings> readMotionSettings(const Json& json, Mistyped mistyped) {
    const bool lenient = mistyped == Mistyped::AsAbsent;
    MotionSettings settings;
    if (!json.is_object() && lenient) return settings;
    if (!json.is_object()) return Error{"motion must be an object"};
    ORVANE_TRY(readNumberMember(json, "masterDurationMs", "motion", settings.masterDurationMs, mistyped));
    // A block without boxes is valid: the list stays empty, forBox finds nothing, and each box
    // moves with the defaults over the overall duration.
    if (!presentMember(json, "boxes")) return settings;
    const Json& boxes = json.at("boxes");
    if (!boxes.is_array() && lenient) return settings;
    if (!boxes.is_array()) return Error{"motion.boxes must be an array"};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // The index in the name is the place in the JSON array, so a message can point at
        // "motion.boxes[2]" even when earlier entries were left out.
        auto box = readBoxMotion(boxes[i], "motion.boxes[" + std::to_string(i) + "]", mistyped);
        if (!box) return Error{box.error()};
        // The result holds an optional: empty means an entry left out. Places in settings.boxes
        // can therefore differ from those in the JSON, which is why entries are found by the id in
        // live.
        if (box.value()) settings.boxes.push_back(std::move(*box.value()));
    }
    return settings;
}

Json writeMotionSettings(const MotionSettings& settings) {
    Json out;
    out["masterDurationMs"] = numberJson(settings.masterDurationMs);
    // Made an array explicitly, so that settings without boxes are written as an empty list and
    // not as null.
    Json boxes = Json::array();
    for (const BoxMotion& m : settings.boxes) {
        Json box;
        box["entry"] = writeSuperSourceBox(m.entry);
        box["live"] = writeSuperSourceBox(m.live);
        box["exit"] = writeSuperSourceBox(m.exit);
        box["delayMs"] = numberJson(m.delayMs);
        // An absent duration is written out as a number: with an overall duration of 1000 it
        // becomes 1000. Read back, it is the box's own duration and no longer follows a change of
        // the overall one.
        box["durationMs"] = numberJson(m.durationMs.value_or(settings.masterDurationMs));
        box["easing"] = m.easing;
        box["sourceTransition"] = m.sourceTransition;
        box["cutPoint"] = numberJson(m.cutPoint);
        box["entryBehavior"] = m.entryBehavior;
        box["exitBehavior"] = m.exitBehavior;
        box["entryScaleFromZero"] = m.entryScaleFromZero;
        box["exitScaleToZero"] = m.exitScaleToZero;
        Json aspect;
        // An absent width is left out, not replaced by a default, so it is still absent when the
        // block is read again.
        if (m.cropAspect.width) aspect["width"] = numberJson(*m.cropAspect.width);
        aspect["height"] = numberJson(m.cropAspect.height);
        aspect["linked"] = m.cropAspect.linked;
        box["cropAspect"] = std::move(aspect);
        boxes.push_back(std::move(box));
    }
    out["boxes"] = std::move(boxes);
    return out;
}

}  // namespace orvane::motion
