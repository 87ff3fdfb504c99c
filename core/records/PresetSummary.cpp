/*
 * Builds one summary in two ways, from a parsed record or by joining ready JSON texts. Both walk
 * kSummaryMembers and finish with boxes, so a change to one needs the same change in the other.
 */
#include "core/records/PresetSummary.h"

#include <utility>

namespace orvane::records {

using Json = nlohmann::ordered_json;

Json summarizePreset(const Json& record) {
    Json summary = Json::object();
    for (const char* key : kSummaryMembers) {
        if (auto it = record.find(key); it != record.end()) summary[key] = *it;
    }
    Json boxes = Json::array();
    if (auto ss = record.find("superSource"); ss != record.end() && ss->is_object()) {
        if (auto b = ss->find("boxes"); b != ss->end() && b->is_array()) boxes = *b;
    }
    summary["boxes"] = std::move(boxes);
    return summary;
}

std::string summaryText(const std::function<std::optional<std::string_view>(std::string_view)>& memberText,
                        std::optional<std::string_view> boxesText) {
    std::string text = "{";
    for (const char* key : kSummaryMembers) {
        // Each member can bring its own comma because boxes is always written after it, so none is
        // left trailing.
        if (const auto value = memberText(key)) text.append("\"").append(key).append("\":").append(*value).push_back(',');
    }
    text.append("\"boxes\":").append(boxesText.value_or("[]")).push_back('}');
    return text;
}

}  // namespace orvane::records
