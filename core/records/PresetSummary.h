#pragma once

// What the library list shows of a preset.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orvane::records {

// The summary of a full record: id, name, createdAt, source and a copy of
// superSource.boxes, each when the record has it (boxes always, empty when none).
nlohmann::ordered_json summarizePreset(const nlohmann::ordered_json& record);

// The record members a summary copies, in its order; the boxes come after them.
inline constexpr std::array<const char*, 4> kSummaryMembers{"id", "name", "createdAt", "source"};

// The compact text of the summary, put together from texts already written compact: each
// record member's (nothing when the record lacks it) and superSource.boxes' (nothing when
// it is not an array). The same bytes as the summary of the record, written.
std::string summaryText(const std::function<std::optional<std::string_view>(std::string_view)>& memberText,
                        std::optional<std::string_view> boxesText);

}  // namespace orvane::records
