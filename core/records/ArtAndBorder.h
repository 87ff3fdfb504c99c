#pragma once

// The art and border members of a superSource block. Both are optional: a block without
// them recalls its boxes only. Numbers are in switcher units; the option is "background"
// or "foreground", the bevel "none", "in-out", "in" or "out".

#include <optional>

#include <nlohmann/json.hpp>

#include "core/base/Result.h"
#include "core/geometry/ArtAndBorder.h"

namespace orvane::records {

// The art and border of a superSource block; a member that is absent or null gives
// nothing. Stored (strict false), a value missing or of the wrong type inside them takes
// its default, and an art or border that is not an object counts as absent. A request
// (strict true) must give every value with its type; a refusal names it, as in
// "superSource.border.hue must be a whole number". Numbers are kept as they are; only
// what goes to the switcher is brought into range.
Result<geometry::SuperSourceLook> readSuperSourceLook(const nlohmann::ordered_json& superSource,
                                                      bool strict = false);

// Sets art and border in the block after its boxes, in their fixed member order, keeping
// the members this program does not know inside each; a part that is absent is removed.
void writeSuperSourceLook(nlohmann::ordered_json& superSource, const geometry::SuperSourceLook& look);

nlohmann::ordered_json artJson(const geometry::SuperSourceArt& art);
nlohmann::ordered_json borderJson(const geometry::SuperSourceBorder& border);

}  // namespace orvane::records
