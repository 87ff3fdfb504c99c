#pragma once

// The show document: the production's settings and every preset of the library in one
// JSON text, written with two-space indentation and checked when read back.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/base/Result.h"
#include "core/motion/FrameRate.h"

namespace orvane::show {

inline constexpr const char* kShowExtension = "orvane";
inline constexpr const char* kDefaultShowFileName = "orvane-show.orvane";
inline constexpr const char* kShowFilterName = "Orvane show";
inline constexpr const char* kShowMediaType = "application/json";

inline constexpr const char* kNotAShow = "The selected file is not an Orvane show";
inline constexpr const char* kInvalidRate = "The show contains an invalid animation rate";
inline constexpr const char* kInvalidHost = "The show contains an invalid ATEM IP address";
inline constexpr const char* kInvalidPreset = "The show contains an invalid preset";

// What a show's settings hold when this program writes them.
struct ShowSettings {
    int frameRateHz = motion::kDefaultFrameRateHz;
    std::string atemHost;  // written even when empty
};

// A show as read: the whole document with every member it had, known or not. Only
// readShow makes one, so settings and presets are always there.
class Show {
public:
    const nlohmann::ordered_json& document() const { return document_; }
    const nlohmann::ordered_json& settings() const { return document_.at("settings"); }
    const nlohmann::ordered_json& presets() const { return document_.at("presets"); }

private:
    friend Result<Show> readShow(std::string_view text);
    explicit Show(nlohmann::ordered_json document) : document_(std::move(document)) {}

    nlohmann::ordered_json document_;
};

// The document text: schemaVersion 1, the settings, then the presets as given, each with
// all of its members. Whole numbers are written without a decimal point; no line break
// follows the closing brace.
std::string writeShow(const ShowSettings& settings, const std::vector<nlohmann::ordered_json>& presets);
// The same, taking the presets over instead of copying them: for a caller that has no more
// use for them (a large library is not held twice).
std::string writeShow(const ShowSettings& settings, std::vector<nlohmann::ordered_json>&& presets);

// The show in text, or the message of the first check it fails: the parser's own for
// text that is not JSON, otherwise one of the four messages above.
Result<Show> readShow(std::string_view text);

// A show read to be loaded: its settings as read, and its presets as one compact JSON
// array, not built into values (a large show is passed on, not held twice).
struct ShowToLoad {
    nlohmann::ordered_json settings;
    std::string presets;  // the array's text
    std::size_t presetCount = 0;
    std::optional<std::size_t> firstArrayPreset;  // an element that is a list, not a record
};
// readShow's checks and messages, the presets left as text.
Result<ShowToLoad> readShowToLoad(std::string_view text);

// Writing a show piece by piece: `put` takes each piece in order and answers false when it
// could not keep it, which stops the writing.
using TextSink = std::function<bool(std::string_view piece)>;

// One preset as the show file holds it in the presets list: indented for its place, whole
// numbers as integers, without the indentation of its first line.
std::string presetText(nlohmann::ordered_json preset);
// The document text of writeShow, the presets given as presetText made them. False when
// `put` refused a piece.
bool writeShowText(const ShowSettings& settings, const std::vector<std::string>& presetTexts, const TextSink& put);

// The presets of the daemon's full list answer (an object whose `presets` member lists
// them), each as presetText writes it, with its id. Nothing when the answer is anything
// but such a list of records with text ids and names in plain JSON: the caller then reads
// it the JSON library's way.
struct PresetTexts {
    std::vector<std::string> ids;
    std::vector<std::string> texts;
};
std::optional<PresetTexts> readFullListAsShowTexts(std::string_view answer);

}  // namespace orvane::show
