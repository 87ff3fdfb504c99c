#pragma once

// A change typed on the simulator's standard input, as a hardware panel makes one:
// "box INDEX ENABLED SOURCE X Y SIZE" with index 0 to 3, enabled 0 or 1, an input id, and
// x, y and size in the switcher's units, changes SuperSource 0; "program ME SOURCE" and
// "preview ME SOURCE" put an input on an M/E's program or preview; "art SS FIELD=VALUE ..."
// and "border SS FIELD=VALUE ..." change the named fields of a SuperSource's art or border,
// with the fields' names and units as presets store them; "macro run N" and "macro stop"
// run and stop a macro of the pool. "transfers refuse once|always [CODE]" and "transfers
// accept" make the switcher refuse the next transfer or all of them (with an FTDE of CODE,
// 1 "try again" unless given), or take them again.

#include <string_view>
#include <variant>

#include "core/base/Result.h"
#include "core/switcher/AtemCommands.h"
#include "core/switcher/AtemLookCommands.h"
#include "tools/atem-sim/SimSwitcher.h"

namespace orvane::atemsim {

struct PanelCut {
    bool program = true;  // false: preview
    switcher::MixEffectSource input;
    friend bool operator==(const PanelCut&, const PanelCut&) = default;
};

// A macro run or stopped at the panel.
struct PanelMacro {
    bool run = true;  // false: stop whatever runs
    int slot = 0;
    friend bool operator==(const PanelMacro&, const PanelMacro&) = default;
};

using PanelCommand = std::variant<switcher::BoxChange, PanelCut, switcher::LookChange, PanelMacro, TransferRefusal>;

Result<PanelCommand> readPanelCommand(std::string_view line);

}  // namespace orvane::atemsim
