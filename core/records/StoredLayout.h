#pragma once

// The four boxes of a superSource block, as presets store them and recalls carry them.

#include <array>

#include <nlohmann/json.hpp>

#include "core/base/Result.h"
#include "core/geometry/BoxModel.h"

namespace orvane::records {

using StoredLayout = std::array<geometry::SuperSourceBox, 4>;

// The boxes of a superSource block by id: exactly four, ids 0 to 3 each once (a box
// without an id is box 0). Each box is read as readSuperSourceBox reads it; requireAll
// refuses a box with a member missing. A refusal names the member at fault.
Result<StoredLayout> readStoredLayout(const nlohmann::ordered_json& superSource, bool requireAll = false);

}  // namespace orvane::records
