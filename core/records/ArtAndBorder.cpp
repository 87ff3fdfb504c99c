/*
 * Converts the art and border of a superSource block between JSON and structs. Reading goes from
 * readSuperSourceLook through part, which decides whether a member counts as present, to readArt
 * or readBorder, where a MemberReader applies the strict flag to each value. Writing rebuilds the
 * whole block so that the two parts land in their fixed place. The same name tables serve both
 * directions, so an entry added to one is both read and written.
 */
#include "core/records/ArtAndBorder.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/JsonReaders.h"
#include "core/geometry/BoxModel.h"

namespace orvane::records {

using Json = nlohmann::ordered_json;
using geometry::ArtOption;
using geometry::BorderBevel;
using geometry::SuperSourceArt;
using geometry::SuperSourceBorder;

namespace {

// Pairs a JSON key with the int member it belongs to, so that one loop can read or write a whole
// table through the member pointer.
template <typename T>
struct IntMember {
    const char* key;
    int T::*field;
};

template <typename T>
struct BoolMember {
    const char* key;
    bool T::*field;
};

// The first entry matters in this table and the next: nameOf falls back to it for a value that is
// not listed.
constexpr std::array<std::pair<std::string_view, ArtOption>, 2> kOptions{{
    {"background", ArtOption::Background},
    {"foreground", ArtOption::Foreground},
}};
constexpr std::array<std::pair<std::string_view, BorderBevel>, 4> kBevels{{
    {"none", BorderBevel::None},
    {"in-out", BorderBevel::InOut},
    {"in", BorderBevel::In},
    {"out", BorderBevel::Out},
}};

// borderJson writes the numbers in this order, after enabled and bevel, so moving an entry changes
// the stored member order.
constexpr std::array<IntMember<SuperSourceBorder>, 11> kBorderNumbers{{
    {"outerWidth", &SuperSourceBorder::outerWidth},
    {"innerWidth", &SuperSourceBorder::innerWidth},
    {"outerSoftness", &SuperSourceBorder::outerSoftness},
    {"innerSoftness", &SuperSourceBorder::innerSoftness},
    {"bevelSoftness", &SuperSourceBorder::bevelSoftness},
    {"bevelPosition", &SuperSourceBorder::bevelPosition},
    {"hue", &SuperSourceBorder::hue},
    {"saturation", &SuperSourceBorder::saturation},
    {"luma", &SuperSourceBorder::luma},
    {"lightDirection", &SuperSourceBorder::lightDirection},
    {"lightAltitude", &SuperSourceBorder::lightAltitude},
}};

// Reads member key of object into out. Absent: an error when strict, else out stays.
// Wrong type: an error when strict, else out stays.
class MemberReader {
public:
    // The object is held by reference and must outlive the reader, while where is kept as a copy
    // to prefix error messages.
    MemberReader(const Json& object, std::string where, bool strict)
        : object_(object), where_(std::move(where)), strict_(strict) {}

    Result<void> whole(const char* key, int& out) const {
        return readWholeMember(object_, key, where_, strict_, out, mistyped());
    }

    Result<void> flag(const char* key, bool& out) const {
        return readFlagMember(object_, key, where_, strict_, out, mistyped());
    }

    // Names match exactly, case included. A string outside the table is treated like a wrong type:
    // when not strict, out keeps its value; when strict, the error lists the choices in table
    // order, as in: must be one of "background", "foreground".
    template <typename E, std::size_t N>
    Result<void> choice(const char* key, const std::array<std::pair<std::string_view, E>, N>& choices, E& out) const {
        const Json* value = presentMember(object_, key);
        if (!value) {
            if (strict_) return Error{memberName(where_, key) + " is missing"};
            return {};
        }
        if (value->is_string()) {
            const std::string text = value->get<std::string>();
            for (const auto& [name, e] : choices) {
                if (name == text) {
                    out = e;
                    return {};
                }
            }
        }
        if (!strict_) return {};
        std::string names;
        for (const auto& [name, e] : choices) names += (names.empty() ? "\"" : ", \"") + std::string(name) + "\"";
        return Error{memberName(where_, key) + " must be one of " + names};
    }

private:
    Mistyped mistyped() const { return strict_ ? Mistyped::Refuse : Mistyped::AsAbsent; }

    const Json& object_;
    std::string where_;
    bool strict_;
};

Result<SuperSourceArt> readArt(const Json& json, bool strict) {
    // Starts from the struct's own defaults, which is what a value keeps when a lenient read finds
    // nothing usable for it.
    SuperSourceArt art;
    const MemberReader read(json, "superSource.art", strict);
    ORVANE_TRY(read.whole("fillSource", art.fillSource));
    ORVANE_TRY(read.whole("keySource", art.keySource));
    ORVANE_TRY(read.choice("option", kOptions, art.option));
    ORVANE_TRY(read.flag("preMultiplied", art.preMultiplied));
    ORVANE_TRY(read.whole("clip", art.clip));
    ORVANE_TRY(read.whole("gain", art.gain));
    ORVANE_TRY(read.flag("invertKey", art.invertKey));
    return art;
}

Result<SuperSourceBorder> readBorder(const Json& json, bool strict) {
    SuperSourceBorder border;
    const MemberReader read(json, "superSource.border", strict);
    ORVANE_TRY(read.flag("enabled", border.enabled));
    ORVANE_TRY(read.choice("bevel", kBevels, border.bevel));
    for (const auto& member : kBorderNumbers) ORVANE_TRY(read.whole(member.key, border.*member.field));
    return border;
}

// The object at key, nothing when absent; not an object: an error when strict, else absent.
Result<const Json*> part(const Json& superSource, const char* key, bool strict) {
    const auto it = superSource.find(key);
    // Null counts as absent even when strict, so it passes here where a number or an array would
    // be refused below.
    if (it == superSource.end() || it->is_null()) return static_cast<const Json*>(nullptr);
    // The pointer leads into superSource and is no copy, so it holds only as long as that block is
    // neither changed nor destroyed.
    if (it->is_object()) return &*it;
    if (strict) return Error{std::string("superSource.") + key + " must be an object"};
    return static_cast<const Json*>(nullptr);
}

template <typename E, std::size_t N>
std::string_view nameOf(const std::array<std::pair<std::string_view, E>, N>& choices, E value) {
    for (const auto& [name, e] : choices) {
        if (e == value) return name;
    }
    // Reached only for a value without an entry, so that some readable name is still written.
    return choices.front().first;
}

// fresh with the members of old that it does not have after its own.
Json keepingUnknown(Json fresh, const Json* old) {
    if (old && old->is_object()) {
        for (const auto& [key, value] : old->items()) {
            // What fresh already has wins. With a fresh hue of 7 and an old block holding hue 5
            // and an unknown note, the result has hue 7, and note follows after the fresh members.
            if (!fresh.contains(key)) fresh[key] = value;
        }
    }
    return fresh;
}

}  // namespace

Result<geometry::SuperSourceLook> readSuperSourceLook(const Json& superSource, bool strict) {
    geometry::SuperSourceLook look;
    // A block that is not an object gives an empty look and no error, even when strict, so a
    // caller that must refuse one has to check for itself, as readStoredLayout does.
    if (!superSource.is_object()) return look;
    auto art = part(superSource, "art", strict);
    if (!art) return Error{art.error()};
    // A successful part may still hold a null pointer, which means absent. The result is therefore
    // tested for an error first and for a value second.
    if (art.value()) {
        auto read = readArt(*art.value(), strict);
        if (!read) return Error{read.error()};
        look.art = read.value();
    }
    auto border = part(superSource, "border", strict);
    if (!border) return Error{border.error()};
    if (border.value()) {
        auto read = readBorder(*border.value(), strict);
        if (!read) return Error{read.error()};
        look.border = read.value();
    }
    return look;
}

Json artJson(const SuperSourceArt& art) {
    Json out = Json::object();
    out["fillSource"] = art.fillSource;
    out["keySource"] = art.keySource;
    out["option"] = nameOf(kOptions, art.option);
    out["preMultiplied"] = art.preMultiplied;
    out["clip"] = art.clip;
    out["gain"] = art.gain;
    out["invertKey"] = art.invertKey;
    return out;
}

Json borderJson(const SuperSourceBorder& border) {
    Json out = Json::object();
    out["enabled"] = border.enabled;
    out["bevel"] = nameOf(kBevels, border.bevel);
    for (const auto& member : kBorderNumbers) out[member.key] = border.*member.field;
    return out;
}

void writeSuperSourceLook(Json& superSource, const geometry::SuperSourceLook& look) {
    if (!superSource.is_object()) superSource = Json::object();
    const auto existing = [&](const char* key) -> const Json* {
        const auto it = superSource.find(key);
        return it == superSource.end() ? nullptr : &*it;
    };
    std::optional<Json> art;
    std::optional<Json> border;
    // Both parts are completed before the loop below moves anything out of superSource, because
    // existing returns pointers into that block.
    if (look.art) art = keepingUnknown(artJson(*look.art), existing("art"));
    if (look.border) border = keepingUnknown(borderJson(*look.border), existing("border"));
    // The order is fixed: boxes, art, border, and whatever else the block holds where it was.
    Json out = Json::object();
    bool placed = false;
    const auto place = [&] {
        if (art) out["art"] = std::move(*art);
        if (border) out["border"] = std::move(*border);
        placed = true;
    };
    for (auto& [key, value] : superSource.items()) {
        // The old parts are skipped whether or not the look has new ones, which is how a part the
        // look lacks gets removed.
        if (key == "art" || key == "border") continue;
        out[key] = std::move(value);
        // A block holding art, boxes and note, given both parts, comes out as boxes, art, border,
        // note.
        if (key == "boxes") place();
    }
    // Without a boxes member the loop never placed the parts, so they go last.
    if (!placed) place();
    superSource = std::move(out);
}

}  // namespace orvane::records
