/*
 * Turns one typed line into a PanelCommand, or into an error text that tells the typist what was
 * expected. The line is split into words, the first word picks the command, and the words after it
 * are checked before the command is built, so a bad line yields no half-filled change. Numbers go
 * through one range check driven by small tables; the art and border commands look their fields up
 * by name in tables that also hold the mask bit and the setter. Nothing here knows the simulator's
 * state: whether a SuperSource, an input or a macro exists is checked where the command is carried
 * out.
 */
#include "tools/atem-sim/PanelCommand.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "core/geometry/BoxModel.h"
#include "core/switcher/SwitcherModel.h"

namespace orvane::atemsim {

using namespace orvane::switcher;

namespace {

// The views point into the caller's line, so they hold only as long as its characters do. "\r"
// counts as a space, so a line that ends in CR LF reads like one that ends in LF: " box  0\r"
// gives "box" and "0". A blank line gives an empty list.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (true) {
        pos = line.find_first_not_of(" \t\r", pos);
        if (pos == std::string_view::npos) return out;
        const std::size_t end = line.find_first_of(" \t\r", pos);
        out.push_back(line.substr(pos, end == std::string_view::npos ? end : end - pos));
        if (end == std::string_view::npos) return out;
        pos = end;
    }
}

// Both bounds belong to the range, and the name is what the error text calls the value.
struct Field {
    const char* name;
    int min;
    int max;
};

Result<int> readNumber(std::string_view text, const Field& f) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so the end must be checked too:
    // "12a" parses as 12 and is refused here. An empty word or a number too big for int sets ec. A
    // leading minus is read, a leading plus is not.
    if (ec != std::errc{} || end != text.data() + text.size() || value < f.min || value > f.max) {
        return Error{std::string(f.name) + " must be a whole number from " + std::to_string(f.min) + " to " +
                     std::to_string(f.max)};
    }
    return value;
}

// The words after the command, each a whole number within its field's range.
template <std::size_t N>
Result<std::array<int, N>> readFields(const std::vector<std::string_view>& w, const Field (&fields)[N],
                                      const char* usage) {
    // The count must match exactly, so a surplus word is refused like a missing one, and w[i + 1]
    // below stays within the list. N comes from the table, so adding a field to it lengthens the
    // command.
    if (w.size() != 1 + N) return Error{usage};
    std::array<int, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
        const auto value = readNumber(w[i + 1], fields[i]);
        if (!value) return Error{value.error()};
        values[i] = value.value();
    }
    return values;
}

// One field of the art or the border: its mask bit, its range (or its named values, in
// the order of their numbers) and where it goes.
struct LookField {
    Field field;
    // Wide enough for either mask; which of the two it belongs to depends on the table the entry
    // is in.
    std::uint16_t bit;
    // When names are given, a value's place in the list is its number, and the range in field is
    // not consulted.
    std::vector<std::string_view> names;
    void (*set)(LookChange&, int);
};

// Built on the first call and kept, so references and iterators into it stay good. The table's
// order is also the order in which an unknown field's error lists the names.
const std::vector<LookField>& artFields() {
    using namespace lookMask;
    static const std::vector<LookField> fields = {
        {{"fillSource", 0, geometry::kSourceMax}, kFillSource, {}, [](LookChange& c, int v) { c.art.fillSource = v; }},
        {{"keySource", 0, geometry::kSourceMax}, kKeySource, {}, [](LookChange& c, int v) { c.art.keySource = v; }},
        {{"option", 0, 1}, kOption, {"background", "foreground"},
         [](LookChange& c, int v) { c.art.option = static_cast<geometry::ArtOption>(v); }},
        {{"preMultiplied", 0, 1}, kPreMultiplied, {}, [](LookChange& c, int v) { c.art.preMultiplied = v != 0; }},
        {{"clip", 0, geometry::kClipGainMax}, kClip, {}, [](LookChange& c, int v) { c.art.clip = v; }},
        {{"gain", 0, geometry::kClipGainMax}, kGain, {}, [](LookChange& c, int v) { c.art.gain = v; }},
        {{"invertKey", 0, 1}, kInvertKey, {}, [](LookChange& c, int v) { c.art.invertKey = v != 0; }},
    };
    return fields;
}

// The two angles stop one short of kHueCircle, since a full turn is the same as 0. The bevel names
// must stay in the order of the enum's numbers, because "in" is stored as 2 by its place alone.
const std::vector<LookField>& borderFields() {
    using namespace lookMask;
    using namespace geometry;
    static const std::vector<LookField> fields = {
        {{"enabled", 0, 1}, kEnabled, {}, [](LookChange& c, int v) { c.border.enabled = v != 0; }},
        {{"bevel", 0, 3}, kBevel, {"none", "in-out", "in", "out"},
         [](LookChange& c, int v) { c.border.bevel = static_cast<BorderBevel>(v); }},
        {{"outerWidth", 0, kBorderWidthMax}, kOuterWidth, {}, [](LookChange& c, int v) { c.border.outerWidth = v; }},
        {{"innerWidth", 0, kBorderWidthMax}, kInnerWidth, {}, [](LookChange& c, int v) { c.border.innerWidth = v; }},
        {{"outerSoftness", 0, kPercentMax}, kOuterSoftness, {}, [](LookChange& c, int v) { c.border.outerSoftness = v; }},
        {{"innerSoftness", 0, kPercentMax}, kInnerSoftness, {}, [](LookChange& c, int v) { c.border.innerSoftness = v; }},
        {{"bevelSoftness", 0, kPercentMax}, kBevelSoftness, {}, [](LookChange& c, int v) { c.border.bevelSoftness = v; }},
        {{"bevelPosition", 0, kPercentMax}, kBevelPosition, {}, [](LookChange& c, int v) { c.border.bevelPosition = v; }},
        {{"hue", 0, kHueCircle - 1}, kHue, {}, [](LookChange& c, int v) { c.border.hue = v; }},
        {{"saturation", 0, kColourMax}, kSaturation, {}, [](LookChange& c, int v) { c.border.saturation = v; }},
        {{"luma", 0, kColourMax}, kLuma, {}, [](LookChange& c, int v) { c.border.luma = v; }},
        {{"lightDirection", 0, kHueCircle - 1}, kLightDirection, {},
         [](LookChange& c, int v) { c.border.lightDirection = v; }},
        {{"lightAltitude", kLightAltitudeMin, kLightAltitudeMax}, kLightAltitude, {},
         [](LookChange& c, int v) { c.border.lightAltitude = v; }},
    };
    return fields;
}

// A field with names takes those names and no number: "option=1" is refused, "option=foreground"
// gives 1. The list for the error grows while the names are compared, and for the bevel it ends as
// "none, in-out, in or out".
Result<int> readLookValue(std::string_view text, const LookField& f) {
    if (f.names.empty()) return readNumber(text, f.field);
    std::string choices;
    for (std::size_t i = 0; i < f.names.size(); ++i) {
        if (f.names[i] == text) return static_cast<int>(i);
        choices += (i == 0 ? "" : i + 1 == f.names.size() ? " or " : ", ") + std::string(f.names[i]);
    }
    return Error{std::string(f.field.name) + " must be " + choices};
}

// "art SS FIELD=VALUE ..." or "border SS FIELD=VALUE ...": only the fields named change.
Result<LookChange> readLookCommand(const std::vector<std::string_view>& w) {
    // The caller has already made sure that the first word is "art" or "border", so whatever is
    // not art is the border.
    const bool art = w[0] == "art";
    const auto& fields = art ? artFields() : borderFields();
    if (w.size() < 3) return Error{art ? "usage: art SS FIELD=VALUE ..." : "usage: border SS FIELD=VALUE ..."};
    const auto superSource = readNumber(w[1], {"SS", 0, kMaxSuperSources - 1});
    if (!superSource) return Error{superSource.error()};
    LookChange change;
    change.superSource = superSource.value();
    for (std::size_t i = 2; i < w.size(); ++i) {
        // Without an "=", equals is npos and substr gives the whole word, so the error below can
        // still quote it.
        const std::size_t equals = w[i].find('=');
        const std::string_view name = w[i].substr(0, equals);
        const auto found = std::find_if(fields.begin(), fields.end(), [&](const LookField& f) { return name == f.field.name; });
        if (equals == std::string_view::npos || found == fields.end()) {
            std::string known;
            for (const LookField& f : fields) known += std::string(known.empty() ? "" : ", ") + f.field.name;
            return Error{"unknown " + std::string(w[0]) + " field \"" + std::string(name) + "\": the fields are " + known};
        }
        // The mask built so far doubles as the record of fields already given, so "hue=1 hue=2" is
        // refused instead of the last one winning.
        const std::uint16_t taken = art ? change.artMask : change.borderMask;
        if (taken & found->bit) return Error{std::string(name) + " is given twice"};
        const auto value = readLookValue(w[i].substr(equals + 1), *found);
        if (!value) return Error{value.error()};
        found->set(change, value.value());
        // The or is done in int, hence the casts back. An art bit has to fit in 8 bits or it would
        // be lost here.
        if (art) change.artMask = static_cast<std::uint8_t>(change.artMask | found->bit);
        else change.borderMask = static_cast<std::uint16_t>(change.borderMask | found->bit);
    }
    return change;
}

}  // namespace

// Each branch tests for an empty list before it looks at the first word, so a blank line falls
// through to the unknown command error. Box comes last because its test is also the one that turns
// away whatever no branch took.
Result<PanelCommand> readPanelCommand(std::string_view line) {
    const auto w = words(line);
    if (!w.empty() && (w[0] == "program" || w[0] == "preview")) {
        constexpr Field kCutFields[] = {{"ME", 0, kMaxMixEffects - 1}, {"source", 0, geometry::kSourceMax}};
        const auto values = readFields(w, kCutFields, w[0] == "program" ? "usage: program ME SOURCE" : "usage: preview ME SOURCE");
        if (!values) return Error{values.error()};
        return PanelCommand{PanelCut{w[0] == "program", MixEffectSource{values.value()[0], values.value()[1]}}};
    }
    if (!w.empty() && (w[0] == "art" || w[0] == "border")) {
        auto change = readLookCommand(w);
        if (!change) return Error{change.error()};
        return PanelCommand{change.value()};
    }
    if (!w.empty() && w[0] == "macro") {
        // The slot means nothing when stopping; whatever runs is stopped.
        if (w.size() == 2 && w[1] == "stop") return PanelCommand{PanelMacro{false, 0}};
        if (w.size() != 3 || w[1] != "run") return Error{"usage: macro run N | macro stop"};
        // This checks the typed range only. A slot past the pool's end or an empty one is turned
        // down by panelRunMacro.
        const auto slot = readNumber(w[2], {"N", 0, 254});
        if (!slot) return Error{slot.error()};
        return PanelCommand{PanelMacro{true, slot.value()}};
    }
    if (!w.empty() && w[0] == "transfers") {
        constexpr const char* kUsage = "usage: transfers refuse once|always [CODE] | transfers accept";
        if (w.size() == 2 && w[1] == "accept") return PanelCommand{TransferRefusal{}};
        if (w.size() < 3 || w.size() > 4 || w[1] != "refuse" || (w[2] != "once" && w[2] != "always")) return Error{kUsage};
        // The code stands at "try again" until a fourth word replaces it, and it is read for
        // "once" and "always" alike.
        TransferRefusal refusal{w[2] == "once" ? TransferRefusal::Mode::Once : TransferRefusal::Mode::Always, kTransferTryAgain};
        if (w.size() == 4) {
            const auto code = readNumber(w[3], {"CODE", 1, 255});
            if (!code) return Error{code.error()};
            refusal.code = code.value();
        }
        return PanelCommand{refusal};
    }
    constexpr Field kFields[] = {{"index", 0, kBoxesPerSuperSource - 1},
                                 {"enabled", 0, 1},
                                 {"source", 0, geometry::kSourceMax},
                                 {"x", -geometry::kXLimit, geometry::kXLimit},
                                 {"y", -geometry::kYLimit, geometry::kYLimit},
                                 {"size", geometry::kSizeMin, geometry::kSizeMax}};
    if (w.empty() || w[0] != "box") return Error{"unknown command: \"box\", \"program\", \"preview\", \"art\", \"border\", \"macro\" and \"transfers\" are understood"};
    const auto read = readFields(w, kFields, "usage: box INDEX ENABLED SOURCE X Y SIZE");
    if (!read) return Error{read.error()};
    const auto& values = read.value();
    BoxChange change;
    // The crop bits are left out, so the zeros that the box below has for its crop are not part of
    // the change. The index is an address and has no bit.
    change.mask = mask::kEnabled | mask::kSource | mask::kX | mask::kY | mask::kSize;
    change.box = SuperSourceBox{values[0], values[1] == 1, values[2], values[3], values[4], values[5]};
    return PanelCommand{change};
}

}  // namespace orvane::atemsim
