#pragma once

// A box change typed on the simulator's standard input, as a hardware panel makes one:
// "box INDEX ENABLED SOURCE X Y SIZE" with index 0 to 3, enabled 0 or 1, an input id, and
// x, y and size in the switcher's units. It changes SuperSource 0.

#include <string_view>

#include "core/base/Result.h"
#include "core/switcher/AtemCommands.h"

namespace orvane::atemsim {

Result<switcher::BoxChange> readPanelCommand(std::string_view line);

}  // namespace orvane::atemsim
