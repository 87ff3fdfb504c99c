#include "core/show/Show.h"

#include "core/base/JsonReaders.h"
#include "core/base/JsonWriters.h"
#include "core/motion/FrameRate.h"

namespace orvane::show {

using Json = nlohmann::ordered_json;

namespace {

// A settings value that counts as missing: null, false, 0 or the empty string.
bool isEmptyValue(const Json& value) {
    return value.is_null() || (value.is_boolean() && !value.get<bool>()) ||
           (value.is_number() && value.get<double>() == 0) || (value.is_string() && value.get_ref<const std::string&>().empty());
}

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
    const auto host = settings.find("atemHost");
    return host == settings.end() || host->is_string();
}

bool isPresetValue(const Json& preset) { return preset.is_object() || preset.is_array(); }

}  // namespace

namespace {

std::string showText(const ShowSettings& settings, Json list) {
    Json document;
    document["schemaVersion"] = 1;
    document["settings"] = Json{{"frameRateHz", settings.frameRateHz}, {"atemHost", settings.atemHost}};
    wholeNumbersAsIntegers(list);
    document["presets"] = std::move(list);
    // Strings go out as they are apart from JSON's own escapes.
    return jsonText(document, 2);
}

}  // namespace

std::string writeShow(const ShowSettings& settings, const std::vector<Json>& presets) {
    Json list = Json::array();
    list.get_ref<Json::array_t&>().reserve(presets.size());
    for (const Json& preset : presets) list.push_back(preset);
    return showText(settings, std::move(list));
}

std::string writeShow(const ShowSettings& settings, std::vector<Json>&& presets) {
    Json list = Json::array();
    list.get_ref<Json::array_t&>().reserve(presets.size());
    for (Json& preset : presets) list.push_back(std::move(preset));
    presets.clear();
    return showText(settings, std::move(list));
}

Result<Show> readShow(std::string_view text) {
    Result<Json> parsed = parseJson(text);
    if (!parsed) return Error{parsed.error()};
    Json document = std::move(parsed).value();
    if (!isShowShape(document)) return Error{kNotAShow};
    const Json& settings = document.at("settings");
    if (!isValidRate(settings)) return Error{kInvalidRate};
    if (!isValidHost(settings)) return Error{kInvalidHost};
    for (const Json& preset : document.at("presets")) {
        if (!isPresetValue(preset)) return Error{kInvalidPreset};
    }
    return Show(std::move(document));
}

}  // namespace orvane::show
