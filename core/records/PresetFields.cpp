#include "core/records/PresetFields.h"

#include <algorithm>
#include <utility>

namespace orvane::records {

using Json = nlohmann::ordered_json;

namespace {

std::size_t rankOf(std::string_view key) {
    for (std::size_t i = 0; i < kPresetFieldOrder.size(); ++i) {
        if (key == kPresetFieldOrder[i]) return i;
    }
    return kPresetFieldOrder.size();
}

}  // namespace

bool isPresetField(std::string_view key) {
    return std::find(kPresetFieldOrder.begin(), kPresetFieldOrder.end(), key) != kPresetFieldOrder.end();
}

void setInOrder(Json& record, const std::string& key, Json value) {
    if (auto it = record.find(key); it != record.end()) {
        *it = std::move(value);
        return;
    }
    const std::size_t rank = rankOf(key);
    Json out = Json::object();
    bool placed = false;
    std::size_t index = 0;
    std::size_t insertAfter = 0;  // number of members before the insertion point
    for (auto it = record.begin(); it != record.end(); ++it, ++index) {
        if (rankOf(it.key()) < rank) insertAfter = index + 1;
    }
    index = 0;
    for (auto it = record.begin(); it != record.end(); ++it, ++index) {
        if (!placed && index == insertAfter) {
            out[key] = std::move(value);
            placed = true;
        }
        out[it.key()] = std::move(*it);
    }
    if (!placed) out[key] = std::move(value);
    record = std::move(out);
}

}  // namespace orvane::records
