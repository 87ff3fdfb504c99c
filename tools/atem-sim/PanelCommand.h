#pragma once

// A change typed on the simulator's standard input, as a hardware panel makes one:
// "box INDEX ENABLED SOURCE X Y SIZE" with index 0 to 3, enabled 0 or 1, an input id, and
// x, y and size in the switcher's units, changes SuperSource 0; "program ME SOURCE" and
// "preview ME SOURCE" put an input on an M/E's program or preview; "art SS FIELD=VALUE ..."
// and "border SS FIELD=VALUE ..." change the named fields of a SuperSource's art or border,
// with the fields' names and units as presets store them.

#include <string_view>
#include <variant>

#include "core/base/Result.h"
#include "core/switcher/AtemCommands.h"
#include "core/switcher/AtemLookCommands.h"

namespace orvane::atemsim {

struct PanelCut {
    bool program = true;  // false: preview
    switcher::MixEffectSource input;
    friend bool operator==(const PanelCut&, const PanelCut&) = default;
};

using PanelCommand = std::variant<switcher::BoxChange, PanelCut, switcher::LookChange>;

Result<PanelCommand> readPanelCommand(std::string_view line);

}  // namespace orvane::atemsim
