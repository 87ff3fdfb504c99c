/*
 * Adds a member to a preset record at its fixed place: rankOf turns keys into positions in the
 * order table, and setInOrder uses them to choose an index and rebuild the record around it.
 */
#include "core/records/PresetFields.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace orvane::records {

using Json = nlohmann::ordered_json;

namespace {

std::size_t rankOf(std::string_view key) {
    for (std::size_t i = 0; i < kPresetFieldOrder.size(); ++i) {
        if (key == kPresetFieldOrder[i]) return i;
    }
    // One past the last real rank marks an unknown key. A new unknown key therefore goes after the
    // last known member.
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
    std::optional<std::size_t> beforeLater;  // index of the first known member after it
    std::size_t afterEarlier = 0;            // one past the last known member before it
    std::size_t index = 0;
    for (auto it = record.begin(); it != record.end(); ++it, ++index) {
        const std::size_t r = rankOf(it.key());
        if (r == kPresetFieldOrder.size()) continue;
        if (r > rank && !beforeLater) beforeLater = index;
        if (r < rank) afterEarlier = index + 1;
    }
    // Setting name in a record of id, note, motion: id makes afterEarlier 1, motion makes
    // beforeLater 2, and the result is id, note, name, motion.
    const std::size_t at = beforeLater.value_or(afterEarlier);
    Json out = Json::object();
    index = 0;
    for (auto it = record.begin(); it != record.end(); ++it, ++index) {
        if (index == at) out[key] = std::move(value);
        out[it.key()] = std::move(*it);
    }
    // Covers a place past the last member, which the loop never reaches, and an empty record.
    if (at == index) out[key] = std::move(value);
    record = std::move(out);
}

}  // namespace orvane::records
