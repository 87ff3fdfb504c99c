/*
 * Turns a production's settings and presets into the show text and reads such text back. Writing
 * goes through presetText for one preset at a time and then writeShowText, which sets the finished
 * texts into a frame made from the settings. Reading has two ways: readShow parses the whole text,
 * while readShowToLoad first tries a single scan that leaves the presets as text, and falls back
 * to readShow when the scan gives up. readFullListAsShowTexts yields texts indented as presetText
 * does, so they can go straight to writeShowText.
 */
#include "core/show/Show.h"

#include "core/base/JsonReaders.h"
#include "core/base/JsonWriters.h"
#include "core/motion/FrameRate.h"
#include "core/base/JsonScan.h"

namespace orvane::show {

using Json = nlohmann::ordered_json;

namespace {

// A settings value that counts as missing: null, false, 0 or the empty string.
bool isEmptyValue(const Json& value) {
    return value.is_null() || (value.is_boolean() && !value.get<bool>()) ||
           (value.is_number() && value.get<double>() == 0) || (value.is_string() && value.get_ref<const std::string&>().empty());
}

// Settles whether this is a show at all. The version is compared as a number, so 1.0 passes and
// the text "1" does not. Settings such as [] pass here and are refused by isValidRate instead,
// with its own message.
bool isShowShape(const Json& document) {
    if (!document.is_object()) return false;
    const auto version = document.find("schemaVersion");
    if (version == document.end() || !version->is_number() || *version != 1) return false;
    const auto settings = document.find("settings");
    if (settings == document.end() || isEmptyValue(*settings)) return false;
    const auto presets = document.find("presets");
    return presets != document.end() && presets->is_array();
}

bool isValidRate(const Json& settings) {
    if (!settings.is_object()) return false;
    const auto rate = settings.find("frameRateHz");
    if (rate == settings.end()) return false;
    const auto whole = wholeNumber(*rate);
    return whole && *whole >= motion::kMinFrameRateHz && *whole <= motion::kMaxFrameRateHz;
}

// Only asked once the rate has shown that settings is an object.
bool isValidHost(const Json& settings) {
    // A missing host is accepted, but one present as null or a number is not.
    const auto host = settings.find("atemHost");
    return host == settings.end() || host->is_string();
}

bool isPresetValue(const Json& preset) { return preset.is_object() || preset.is_array(); }

}  // namespace

namespace {

// Where each preset starts in the file: two levels in, two spaces a level.
constexpr std::size_t kPresetIndent = 4;

// The document with its presets list empty: the file's text before and after the presets.
std::string frame(const ShowSettings& settings) {
    // The member order matters: ordered_json keeps it as inserted, and writeShowText relies on
    // presets being last.
    Json document;
    document["schemaVersion"] = 1;
    document["settings"] = Json{{"frameRateHz", settings.frameRateHz}, {"atemHost", settings.atemHost}};
    document["presets"] = Json::array();
    // Strings go out as they are apart from JSON's own escapes.
    return jsonText(document, 2);
}

std::string collected(const ShowSettings& settings, const std::vector<std::string>& texts) {
    std::string text;
    // This sink never refuses a piece, so the answer of writeShowText need not be looked at.
    writeShowText(settings, texts, [&text](std::string_view piece) {
        text.append(piece);
        return true;
    });
    return text;
}

}  // namespace

// Works on its own copy because the number change alters the tree; a caller done with its preset
// moves it in.
std::string presetText(Json preset) {
    wholeNumbersAsIntegers(preset);
    std::string text = jsonText(preset, 2);
    // No string holds a raw line break, so every one of them starts an indented line.
    std::string placed;
    placed.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        placed.push_back(c);
        // A preset's member, two spaces deep on its own, ends up six deep in the file. The first
        // line stays bare, because writeShowText puts the lead before it.
        if (c == '\n') placed.append(kPresetIndent, ' ');
    }
    return placed;
}

bool writeShowText(const ShowSettings& settings, const std::vector<std::string>& presetTexts, const TextSink& put) {
    const std::string document = frame(settings);
    if (presetTexts.empty()) return put(document);
    // The frame ends in the empty list: "[]", a line break and the closing brace.
    const std::string_view head = std::string_view(document).substr(0, document.size() - 4);
    // The head now ends after the colon and space of presets, so the loop can open the list anew.
    if (!put(head)) return false;
    const std::string lead(kPresetIndent, ' ');
    for (std::size_t i = 0; i < presetTexts.size(); ++i) {
        // A refused piece ends the writing at once; what was put until then is an unfinished
        // document.
        if (!put(i == 0 ? "[\n" : ",\n") || !put(lead) || !put(presetTexts[i])) return false;
    }
    return put("\n  ]\n}");
}

std::string writeShow(const ShowSettings& settings, const std::vector<Json>& presets) {
    std::vector<std::string> texts;
    texts.reserve(presets.size());
    for (const Json& preset : presets) texts.push_back(presetText(preset));
    return collected(settings, texts);
}

std::string writeShow(const ShowSettings& settings, std::vector<Json>&& presets) {
    std::vector<std::string> texts;
    texts.reserve(presets.size());
    for (Json& preset : presets) {
        texts.push_back(presetText(std::move(preset)));
        // The tree is given up before the next preset is turned to text, so trees go as texts
        // come.
        preset = Json();
    }
    presets.clear();
    return collected(settings, texts);
}

namespace {

// The checks of a parsed document before its presets, in readShow's order.
Result<void> checkShow(const Json& document) {
    // The order decides which message a show with several faults gets, and later steps lean on
    // earlier ones: at would throw without settings, and isValidHost needs an object.
    if (!isShowShape(document)) return Error{kNotAShow};
    const Json& settings = document.at("settings");
    if (!isValidRate(settings)) return Error{kInvalidRate};
    if (!isValidHost(settings)) return Error{kInvalidHost};
    return {};
}

// The show read in one pass: the members other than presets are parsed from their own
// text, the presets copied out compact. Nothing when the scanner leaves the text to the
// library.
std::optional<Result<ShowToLoad>> scanShowToLoad(std::string_view text) {
    scan::JsonScanner scanner(text);
    // An empty object has no member for the loop below to read; readShow then gives the message.
    if (!scanner.take('{') || scanner.peek() == '}') return std::nullopt;
    ShowToLoad show;
    bool presetsRead = false;
    bool invalidPreset = false;
    std::string others = "{";
    do {
        std::string_view key;
        // An escaped key could spell presets in a way the plain comparison below misses, so it is
        // left to the library.
        if (!scanner.string(&key) || key.find('\\') != std::string_view::npos || !scanner.take(':')) return std::nullopt;
        if (key != "presets") {
            scanner.peek();
            const std::size_t start = scanner.position();
            if (!scanner.value(nullptr, scan::Layout::Compact, 0, 1)) return std::nullopt;
            // others starts as the opening brace alone, so a larger size means that a member came
            // before.
            if (others.size() > 1) others.push_back(',');
            others.append("\"").append(key).append("\":").append(text.substr(start, scanner.position() - start));
            continue;
        }
        if (presetsRead || !scanner.take('[')) return std::nullopt;
        presetsRead = true;
        show.presets.reserve(text.size() / 2);
        show.presets.push_back('[');
        if (scanner.take(']')) {
            show.presets.push_back(']');
            // In a do loop, continue goes to the condition, so a comma and further members are
            // still read.
            continue;
        }
        do {
            const char first = scanner.peek();
            // presetCount is still this element's index here: for [{}, [], {}] firstArrayPreset
            // becomes 1 and presetCount ends at 3.
            if (first == '[' && !show.firstArrayPreset) show.firstArrayPreset = show.presetCount;
            // Only noted for now: broken JSON further on or a fault in the settings must be
            // reported first, as readShow does.
            if (first != '{' && first != '[') invalidPreset = true;
            if (show.presetCount > 0) show.presets.push_back(',');
            if (!scanner.value(&show.presets, scan::Layout::Compact, 0, 2)) return std::nullopt;
            ++show.presetCount;
        } while (scanner.take(','));
        if (!scanner.take(']')) return std::nullopt;
        show.presets.push_back(']');
    } while (scanner.take(','));
    if (!scanner.take('}') || !scanner.atEnd() || !presetsRead) return std::nullopt;
    // The empty list takes the place of the presets already copied out, so that isShowShape finds
    // the array it asks for.
    others.append(others.size() > 1 ? ",\"presets\":[]}" : "\"presets\":[]}");
    Result<Json> document = parseJson(others);
    // An error here would be about others, not the text given, so readShow is left to make the
    // message.
    if (!document) return std::nullopt;
    if (auto checked = checkShow(*document); !checked) return Result<ShowToLoad>(Error{checked.error()});
    if (invalidPreset) return Result<ShowToLoad>(Error{kInvalidPreset});
    show.settings = std::move(document->at("settings"));
    return Result<ShowToLoad>(std::move(show));
}

}  // namespace

Result<Show> readShow(std::string_view text) {
    Result<Json> parsed = parseJson(text);
    if (!parsed) return Error{parsed.error()};
    Json document = std::move(parsed).value();
    if (auto checked = checkShow(document); !checked) return Error{checked.error()};
    for (const Json& preset : document.at("presets")) {
        if (!isPresetValue(preset)) return Error{kInvalidPreset};
    }
    return Show(std::move(document));
}

Result<ShowToLoad> readShowToLoad(std::string_view text) {
    // A scanned result is final even when it holds an error; only an empty optional leads on to
    // the full parse.
    if (auto scanned = scanShowToLoad(text)) return std::move(*scanned);
    Result<Show> show = readShow(text);
    if (!show) return Error{show.error()};
    ShowToLoad read;
    read.settings = show->settings();
    read.presets = jsonText(show->presets());
    read.presetCount = show->presets().size();
    for (std::size_t i = 0; i < read.presetCount && !read.firstArrayPreset; ++i)
        if (show->presets()[i].is_array()) read.firstArrayPreset = i;
    return read;
}

std::optional<PresetTexts> readFullListAsShowTexts(std::string_view answer) {
    scan::JsonScanner scanner(answer);
    // Each record's id and name are picked out as its members go by: written plainly, once.
    std::optional<std::string_view> id;
    bool named = false;
    scanner.watchMembers(2, [&id, &named](std::string_view name, std::string_view value) {
        if (name.find('\\') != std::string_view::npos) return false;
        const bool isId = name == "id";
        if (!isId && name != "name") return true;
        // A second id or name, or one that is not a string, is answered with false. One that is
        // missing shows after the record, when id or named is still unset.
        if ((isId ? id.has_value() : named) || value.size() < 2 || value.front() != '"') return false;
        if (!isId) {
            named = true;
            return true;
        }
        // An id is kept as written, so it must need no decoding.
        const std::string_view text = value.substr(1, value.size() - 2);
        if (text.find('\\') != std::string_view::npos) return false;
        id = text;
        return true;
    });
    if (!scanner.take('{')) return std::nullopt;
    std::optional<PresetTexts> read;
    std::size_t lastSize = 0;
    do {
        std::string_view key;
        if (!scanner.string(&key) || !scanner.take(':')) return std::nullopt;
        if (key != "presets") {
            if (!scanner.value(nullptr, scan::Layout::Compact, 0, 1)) return std::nullopt;
            continue;
        }
        if (read || !scanner.take('[')) return std::nullopt;
        // Set before the list is looked into, so an empty list gives an empty PresetTexts rather
        // than nothing.
        read.emplace();
        if (scanner.take(']')) continue;
        do {
            if (scanner.peek() != '{') return std::nullopt;
            std::string text;
            // The previous record's size plus an eighth is a guess at this one's, to spare
            // regrowth; the first starts from 0.
            text.reserve(lastSize + lastSize / 8);
            // The watcher fills these while value runs, so they must be cleared for each record or
            // the last one's id would count again.
            id.reset();
            named = false;
            if (!scanner.value(&text, scan::Layout::Indented, kPresetIndent, 2) || !id || !named) return std::nullopt;
            lastSize = text.size();
            read->ids.emplace_back(*id);
            // ids and texts grow together, so the same index in both means the same preset.
            read->texts.push_back(std::move(text));
        } while (scanner.take(','));
        if (!scanner.take(']')) return std::nullopt;
    } while (scanner.take(','));
    if (!scanner.take('}') || !scanner.atEnd() || !read) return std::nullopt;
    return read;
}

}  // namespace orvane::show
