#pragma once

// The four boxes of a superSource block, as presets store them and recalls carry them.

#include <array>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/base/Result.h"
#include "core/geometry/BoxModel.h"

namespace orvane::records {

using StoredLayout = std::array<geometry::SuperSourceBox, 4>;

// The boxes of a superSource block: exactly four, sorted by id ascending (a box without a
// usable id counts as 0, boxes of equal id keep their stored order); box i is the i-th
// after sorting and takes the id i. Stored (strict false), a member missing or of the wrong
// type takes its default, so a stored layout of four boxes always reads. A request (strict
// true) must give every member of every box with its type; a refusal names the member.
Result<StoredLayout> readStoredLayout(const nlohmann::ordered_json& superSource, bool strict = false);

// The same layout, read straight from the compact text of a boxes array whose four boxes
// are written member for member as writeSuperSourceBox writes them, in whole numbers: the
// usual stored record, read without parsing it. Nothing for any other text, which is to
// be parsed and read as above.
std::optional<StoredLayout> readWrittenLayout(std::string_view boxes);

}  // namespace orvane::records
