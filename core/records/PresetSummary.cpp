#include "core/records/PresetSummary.h"

#include <utility>

namespace orvane::records {

using Json = nlohmann::ordered_json;

Json summarizePreset(const Json& record) {
    Json summary = Json::object();
    for (const char* key : {"id", "name", "createdAt", "source"}) {
        if (auto it = record.find(key); it != record.end()) summary[key] = *it;
    }
    Json boxes = Json::array();
    if (auto ss = record.find("superSource"); ss != record.end() && ss->is_object()) {
        if (auto b = ss->find("boxes"); b != ss->end() && b->is_array()) boxes = *b;
    }
    summary["boxes"] = std::move(boxes);
    return summary;
}

}  // namespace orvane::records
