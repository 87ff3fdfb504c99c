#pragma once

// The members of a preset record in the order a record keeps them, and how a member is
// set so that the order holds and the members this program does not know survive.

#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orvane::records {

inline constexpr std::array<std::string_view, 11> kPresetFieldOrder{
    "schemaVersion", "id", "name", "createdAt", "updatedAt", "source", "widescreenGridSubdivisions",
    "squareGridSubdivisions", "squareGrid", "superSource", "motion"};

bool isPresetField(std::string_view key);

// Sets key in place when the record has it. A new member goes before the first known
// member that follows it in the order above or, when none follows, right after the last
// known member before it: members this program does not know keep their places, and
// those after the known ones stay last.
void setInOrder(nlohmann::ordered_json& record, const std::string& key, nlohmann::ordered_json value);

}  // namespace orvane::records
