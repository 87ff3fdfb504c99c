/*
 * Writes macros as an XML profile and reads such a file back into the same structures. Both
 * directions take op names, attribute names and value kinds from macroOpInfo, so an op is
 * described in one place. Writing joins text directly; reading pulls one tag at a time from Tags,
 * turns Op tags into ops with readOp and collects them in the macro that is open. The first error
 * ends the read, with a message that says what was wrong. The switcher generation has no attribute
 * of its own: it is carried by the prefix of box and look op names.
 */
#include "core/switcher/MacroFile.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

namespace orvane::switcher {

namespace {

// The inputs whose names in the file are published. Cameras above this number, a second
// SuperSource and every other id have no published name (unconfirmed): they are written as
// their number, which this reader also takes.
constexpr int kPublishedCameraNames = 20;

// Used for lookup in both directions, and the first match wins, so neither a name nor an id may
// appear twice.
struct NamedInput {
    std::string_view name;
    int id;
};
constexpr std::array<NamedInput, 11> kNamedInputs{{
    {"Black", 0},
    {"ColorBars", 1000},
    {"Color1", 2001},
    {"Color2", 2002},
    {"MediaPlayer1", 3010},
    {"MediaPlayer1Key", 3011},
    {"MediaPlayer2", 3020},
    {"MediaPlayer2Key", 3021},
    {"SuperSource", 6000},
    {"ME1Program", 10010},
    {"ME2Program", 10020},
}};
constexpr std::string_view kCamera = "Camera";

// The position is the op's value, so the order matters: 2 is written as In, and In is read as 2.
constexpr std::array<std::string_view, 4> kBevels{"None", "InOut", "In", "Out"};

// Box and look ops carry the generation in their name. Any other group has an empty prefix and
// reads the same for both generations.
std::string_view prefix(MacroOpGroup group, Generation g) {
    if (group != MacroOpGroup::Box && group != MacroOpGroup::Look) return "";
    return g == Generation::From8 ? "SuperSourceV2" : "SuperSource";
}

// Apostrophes can stay, because attribute() puts values in double quotes. An ampersand is escaped
// even where the text already looks like an entity, so such text reads back unchanged.
std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// The division takes toFixed's result as 65536ths: 32768 gives 0.5. %g keeps six significant
// digits and drops trailing zeros.
std::string fraction(int value, int units) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", toFixed(value, units) / 65536.0);
    return text;
}

std::string valueText(const MacroOpInfo& info, int value) {
    switch (info.value) {
        case MacroValue::Switch: return value ? "True" : "False";
        case MacroValue::Input: return inputFileName(value);
        case MacroValue::Bevel:
            // A value outside the table is written as its number instead of indexing past the end.
            return value >= 0 && value < int(kBevels.size()) ? std::string(kBevels[std::size_t(value)]) : std::to_string(value);
        case MacroValue::Fraction: return fraction(value, info.unitsPerPanelUnit);
        case MacroValue::Byte:
        case MacroValue::Word:
        case MacroValue::None: return std::to_string(value);
    }
    return std::to_string(value);
}

// The leading space lets calls be chained directly behind a tag name or another attribute.
std::string attribute(std::string_view name, std::string_view value) {
    return " " + std::string(name) + "=\"" + escaped(value) + "\"";
}

// -- Reading: the elements and attributes of the file, nothing more of XML.

struct Element {
    std::string name;
    // std::less<> allows lookups by string_view without building a string first.
    std::map<std::string, std::string, std::less<>> attributes;
    bool closing = false;      // </name>
    bool selfClosing = false;  // <name ... />
};

// Holds a view, so the text must outlive it; the position at_ is all that changes between calls.
// Tags are handed out one by one without checking that they nest or match, which is left to the
// caller.
class Tags {
public:
    explicit Tags(std::string_view text) : text_(text) {}

    // The next tag, nothing at the end, or an error for text that is not well formed.
    Result<std::optional<Element>> next() {
        while (true) {
            // Text between tags is passed over here. A doctype or CDATA section is neither of the
            // two cases below, so it goes to element() and fails there for lack of a name.
            const std::size_t open = text_.find('<', at_);
            if (open == std::string_view::npos) return std::optional<Element>();
            at_ = open;
            if (starts("<?")) {
                if (!skipPast("?>")) return Error{"The macro file ends inside a declaration"};
                continue;
            }
            if (starts("<!--")) {
                if (!skipPast("-->")) return Error{"The macro file ends inside a comment"};
                continue;
            }
            return element();
        }
    }

private:
    // Near the end substr gives fewer characters and the comparison fails. at_ may equal the size
    // but not exceed it, or substr throws.
    bool starts(std::string_view s) const { return text_.substr(at_, s.size()) == s; }
    bool skipPast(std::string_view s) {
        const std::size_t end = text_.find(s, at_);
        if (end == std::string_view::npos) return false;
        at_ = end + s.size();
        return true;
    }
    static bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool nameChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == ':' || c == '.';
    }
    void skipSpace() {
        while (at_ < text_.size() && space(text_[at_])) ++at_;
    }
    std::string name() {
        const std::size_t from = at_;
        while (at_ < text_.size() && nameChar(text_[at_])) ++at_;
        return std::string(text_.substr(from, at_ - from));
    }

    Result<std::optional<Element>> element() {
        Element e;
        ++at_;  // '<'
        if (at_ < text_.size() && text_[at_] == '/') {
            e.closing = true;
            ++at_;
        }
        e.name = name();
        if (e.name.empty()) return Error{"The macro file has a tag without a name"};
        while (true) {
            skipSpace();
            if (at_ >= text_.size()) return Error{"The macro file ends inside the tag " + e.name};
            if (text_[at_] == '>') {
                ++at_;
                return std::optional<Element>(std::move(e));
            }
            // In a closing tag the slash is not accepted here; it falls through to the attribute
            // code and is reported as malformed.
            if (starts("/>") && !e.closing) {
                at_ += 2;
                e.selfClosing = true;
                return std::optional<Element>(std::move(e));
            }
            std::string key = name();
            skipSpace();
            // An empty key means the next character cannot start a name. Stopping here also
            // guarantees that every further turn of the loop moves forward.
            if (key.empty() || at_ >= text_.size() || text_[at_] != '=') {
                return Error{"The macro file has a malformed attribute in the tag " + e.name};
            }
            ++at_;
            skipSpace();
            if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) {
                return Error{"The attribute " + key + " of " + e.name + " is not quoted"};
            }
            const char quote = text_[at_++];
            // The value runs to the same kind of quote that opened it, so the other kind, or a
            // closing angle bracket, may stand inside.
            const std::size_t end = text_.find(quote, at_);
            if (end == std::string_view::npos) return Error{"The macro file ends inside the attribute " + key};
            auto value = unescaped(text_.substr(at_, end - at_));
            if (!value) return Error{"The attribute " + key + " of " + e.name + " has an unknown entity"};
            // When a tag repeats an attribute, the last value wins.
            e.attributes[key] = std::move(*value);
            at_ = end + 1;
        }
    }

    // Goes through the text once and does not look at its own output again, so an escaped
    // ampersand followed by the rest of an entity stays literal text. Numeric character references
    // are not among the five known entities and give nothing.
    static std::optional<std::string> unescaped(std::string_view s) {
        static constexpr std::array<std::pair<std::string_view, char>, 5> kEntities{
            {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}}};
        std::string out;
        std::size_t i = 0;
        while (i < s.size()) {
            if (s[i] != '&') {
                out += s[i++];
                continue;
            }
            bool known = false;
            for (const auto& [entity, c] : kEntities) {
                if (s.substr(i, entity.size()) == entity) {
                    out += c;
                    i += entity.size();
                    known = true;
                    break;
                }
            }
            if (!known) return std::nullopt;
        }
        return out;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// The whole text has to be a number: an empty text, "12a", a leading plus or space, and a value
// too big for long long all give nothing. A minus sign is accepted, so callers check the lower
// bound themselves.
std::optional<long long> wholeNumber(std::string_view s) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// The counterpart of valueText. Nothing means the text does not fit the op's kind of value, which
// readOp turns into an error.
std::optional<int> valueFrom(const MacroOpInfo& info, std::string_view text) {
    switch (info.value) {
        case MacroValue::Switch:
            if (text == "True") return 1;
            if (text == "False") return 0;
            return std::nullopt;
        case MacroValue::Input: return inputFromFileName(text);
        case MacroValue::Bevel:
            for (std::size_t i = 0; i < kBevels.size(); ++i) {
                if (kBevels[i] == text) return static_cast<int>(i);
            }
            return std::nullopt;
        case MacroValue::Fraction: {
            double v = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            // from_chars also accepts "inf" and "nan", hence the isfinite test.
            if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
            // Rounded because the product can fall just short: with 100 units, 0.29 gives
            // 28.999999999999996, which a plain cast would turn into 28.
            const double units = std::round(v * info.unitsPerPanelUnit);
            // Keeps the cast below within int; converting a double outside that range is
            // undefined.
            if (std::abs(units) > 1e9) return std::nullopt;
            return static_cast<int>(units);
        }
        case MacroValue::Byte:
        case MacroValue::Word: {
            const auto v = wholeNumber(text);
            if (!v || *v < 0 || *v > (info.value == MacroValue::Byte ? 0xff : 0xffff)) return std::nullopt;
            return static_cast<int>(*v);
        }
        case MacroValue::None: return 0;
    }
    return std::nullopt;
}

// The kind and generation an op's name stands for.
std::optional<std::pair<MacroOpKind, std::optional<Generation>>> kindOf(std::string_view id) {
    // Tries every kind with the prefix of either generation until one spells the whole id.
    for (int k = 0; k < kMacroOpKinds; ++k) {
        const MacroOpInfo& info = macroOpInfo(static_cast<MacroOpKind>(k));
        for (const Generation g : {Generation::From8, Generation::Before8}) {
            const std::string_view p = prefix(info.group, g);
            // The length test makes prefix and name cover the id exactly. Without it, a
            // SuperSourceV2 name would also pass as a SuperSource one, since it starts and ends
            // the same way.
            if (id.size() == p.size() + info.fileName.size() && id.starts_with(p) && id.ends_with(info.fileName)) {
                std::optional<Generation> generation;
                // Ops without a prefix leave this empty: they say nothing about the generation and
                // fit into either kind of file.
                if (!p.empty()) generation = g;
                return std::pair{info.kind, generation};
            }
        }
    }
    return std::nullopt;
}

// generation is shared by all calls for one file: the first op with a prefix sets it, and later
// ones must agree. number serves the messages alone.
Result<MacroOp> readOp(const Element& e, std::size_t number, std::optional<Generation>& generation) {
    const auto id = e.attributes.find("id");
    const std::string what = "Op " + std::to_string(number) + (id == e.attributes.end() ? "" : " (" + id->second + ")");
    if (id == e.attributes.end()) return Error{what + " has no id"};
    const auto kind = kindOf(id->second);
    if (!kind) return Error{what + " is not an op this program knows"};
    if (kind->second) {
        if (generation && *generation != *kind->second) return Error{what + " is of another switcher generation than the ops before it"};
        generation = kind->second;
    }
    const MacroOpInfo& info = macroOpInfo(kind->first);
    const auto number_of = [&](std::string_view attr) -> Result<int> {
        const auto it = e.attributes.find(attr);
        if (it == e.attributes.end()) return Error{what + " has no " + std::string(attr)};
        const auto v = wholeNumber(it->second);
        if (!v || *v < 0 || *v > 0xff) return Error{what + " has " + std::string(attr) + " \"" + it->second + "\", not a number 0 to 255"};
        return static_cast<int>(*v);
    };
    MacroOp op;
    op.kind = info.kind;
    // An empty generation compares unequal, so ops without a prefix skip this too. Where the
    // attribute is not read, op.superSource keeps its default.
    if (kind->second == Generation::From8) {
        auto ss = number_of("superSource");
        // The error is wrapped anew because number_of returns a Result of another type.
        if (!ss) return Error{ss.error()};
        op.superSource = *ss;
    }
    if (info.group == MacroOpGroup::Box || info.group == MacroOpGroup::MixEffect) {
        auto index = number_of(info.group == MacroOpGroup::Box ? "boxIndex" : "mixEffectBlockIndex");
        if (!index) return Error{index.error()};
        op.index = *index;
    }
    if (info.value != MacroValue::None) {
        const auto it = e.attributes.find(info.fileValue);
        if (it == e.attributes.end()) return Error{what + " has no " + std::string(info.fileValue)};
        const auto value = valueFrom(info, it->second);
        if (!value) return Error{what + " has the " + std::string(info.fileValue) + " \"" + it->second + "\", which this program does not read"};
        op.value = *value;
    }
    return op;
}

}  // namespace

std::string inputFileName(int source) {
    for (const NamedInput& input : kNamedInputs) {
        if (input.id == source) return std::string(input.name);
    }
    // 20 becomes Camera20, while 21 is written as plain 21.
    if (source >= 1 && source <= kPublishedCameraNames) return std::string(kCamera) + std::to_string(source);
    return std::to_string(source);
}

std::optional<int> inputFromFileName(std::string_view name) {
    for (const NamedInput& input : kNamedInputs) {
        if (input.name == name) return input.id;
    }
    if (name.starts_with(kCamera)) {
        const auto n = wholeNumber(name.substr(kCamera.size()));
        if (n && *n >= 1 && *n <= kPublishedCameraNames) return static_cast<int>(*n);
        // A name that starts with Camera is not tried as anything else: Camera21 gives nothing,
        // although plain 21 is read below.
        return std::nullopt;
    }
    const auto n = wholeNumber(name);
    // Plain numbers are taken for named inputs too, so "1000" and "ColorBars" give the same id.
    if (n && *n >= 0 && *n <= 0xffff) return static_cast<int>(*n);
    return std::nullopt;
}

// Every op is written for file.generation, whatever file it came from. Values are not checked
// here, while readOp takes only 0 to 255 for the SuperSource, box and mix effect numbers.
std::string writeMacroFile(const MacroFile& file) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<Profile majorVersion=\"1\" minorVersion=\"4\"" + attribute("product", file.product) + ">\n";
    out += "    <MacroPool>\n";
    for (const FileMacro& macro : file.macros) {
        out += "        <Macro" + attribute("index", std::to_string(macro.index)) + attribute("name", macro.name) +
               attribute("description", macro.description) + ">\n";
        for (const MacroOp& op : macro.ops) {
            const MacroOpInfo& info = macroOpInfo(op.kind);
            out += "            <Op" + attribute("id", std::string(prefix(info.group, file.generation)) + std::string(info.fileName));
            if (info.group == MacroOpGroup::Box || info.group == MacroOpGroup::Look) {
                // Goes together with the V2 prefix: readOp insists on this attribute for From8
                // names and does not look for it otherwise.
                if (file.generation == Generation::From8) out += attribute("superSource", std::to_string(op.superSource));
            }
            if (info.group == MacroOpGroup::Box) out += attribute("boxIndex", std::to_string(op.index));
            if (info.group == MacroOpGroup::MixEffect) out += attribute("mixEffectBlockIndex", std::to_string(op.index));
            if (info.value != MacroValue::None) out += attribute(info.fileValue, valueText(info, op.value));
            out += "/>\n";
        }
        out += "        </Macro>\n";
    }
    out += "    </MacroPool>\n";
    out += "    <MacroControl loop=\"False\"/>\n";
    out += "</Profile>\n";
    return out;
}

Result<MacroFile> readMacroFile(std::string_view text) {
    MacroFile file;
    Tags tags(text);
    bool profile = false;
    // Set exactly while a macro is open, which is how nested, unopened and unfinished macros are
    // noticed.
    std::optional<FileMacro> macro;
    std::optional<Generation> generation;
    std::size_t opNumber = 0;
    while (true) {
        auto tag = tags.next();
        if (!tag) return Error{tag.error()};
        // Two layers: an error was handled above, and an empty optional inside a good result is
        // the end of the text.
        if (!*tag) break;
        const Element& e = **tag;
        if (e.name == "Profile" && !e.closing) {
            profile = true;
            if (const auto it = e.attributes.find("product"); it != e.attributes.end()) file.product = it->second;
        } else if (e.name == "Macro" && !e.closing) {
            if (macro) return Error{"A macro in the file starts inside another"};
            macro.emplace();
            const auto index = e.attributes.find("index");
            const auto n = index == e.attributes.end() ? std::nullopt : wholeNumber(index->second);
            if (!n || *n < 0 || *n > 0xffff) return Error{"A macro in the file has no slot index"};
            macro->index = static_cast<int>(*n);
            if (const auto it = e.attributes.find("name"); it != e.attributes.end()) macro->name = it->second;
            if (const auto it = e.attributes.find("description"); it != e.attributes.end()) macro->description = it->second;
            // No closing tag follows a self-closing macro, so it is stored at once, without ops.
            if (e.selfClosing) {
                file.macros.push_back(std::move(*macro));
                macro.reset();
            }
        } else if (e.name == "Macro" && e.closing) {
            if (!macro) return Error{"The macro file closes a macro it did not open"};
            file.macros.push_back(std::move(*macro));
            macro.reset();
        } else if (e.name == "Op" && !e.closing) {
            if (!macro) return Error{"The macro file has an op outside a macro"};
            // The count runs on across macros, so "Op 12" in a message is the twelfth op of the
            // file. Closing Op tags and unknown elements match no branch and are passed over.
            auto op = readOp(e, ++opNumber, generation);
            if (!op) return Error{op.error()};
            macro->ops.push_back(*op);
        }
    }
    // Tested after the loop, so Profile may stand anywhere, and an error in a tag is reported
    // before a missing Profile.
    if (!profile) return Error{"The file is not a macro file: it has no Profile"};
    if (macro) return Error{"The macro file ends inside a macro"};
    // A file without box or look ops shows no generation and counts as From8.
    file.generation = generation.value_or(Generation::From8);
    return file;
}

}  // namespace orvane::switcher
