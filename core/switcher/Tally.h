#pragma once

// Which sources are on air: tally by source as a switcher works it out from its M/Es and
// SuperSources. The simulator and the daemon's simulated switcher share this rule.

#include <map>
#include <span>
#include <vector>

#include "core/switcher/AtemCommands.h"
#include "core/switcher/SwitcherModel.h"

namespace orvane::switcher {

// The input through which SuperSource n reaches an M/E.
inline constexpr int kSuperSourceInput = 6000;
constexpr int superSourceInput(int superSource) { return kSuperSourceInput + superSource; }

struct MixEffectState {
    int program = 0;
    int preview = 0;
    friend bool operator==(const MixEffectState&, const MixEffectState&) = default;
};

// The tally of each source of sources, in that order: on program or preview when an M/E
// has it there, or when a SuperSource there shows it in an enabled box.
std::vector<SourceTally> tallyBySource(std::span<const int> sources, std::span<const MixEffectState> mixEffects,
                                       const std::map<int, Boxes>& superSources);

}  // namespace orvane::switcher
