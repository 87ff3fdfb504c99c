#pragma once

// What the library list shows of a preset.

#include <nlohmann/json.hpp>

namespace orvane::records {

// The summary of a full record: id, name, createdAt, source and a copy of
// superSource.boxes, each when the record has it (boxes always, empty when none).
nlohmann::ordered_json summarizePreset(const nlohmann::ordered_json& record);

}  // namespace orvane::records
