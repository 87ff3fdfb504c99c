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

// Sets key in place when the record has it; otherwise inserts it after the last known
// member that comes before it, so a record keeps the usual order and its other members.
void setInOrder(nlohmann::ordered_json& record, const std::string& key, nlohmann::ordered_json value);

}  // namespace orvane::records
