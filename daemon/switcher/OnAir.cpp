/*
 * Works out from a link's tally which SuperSources are on program or preview, and which inputs
 * show through those on program. Both public functions use placed() and ask the link first whether
 * it is connected, so a lost switcher gives an empty list or false.
 */
#include "daemon/switcher/OnAir.h"

#include <algorithm>

namespace orvane::daemon {

namespace {

// A SuperSource is on program when an M/E has it there or the tally says so (it may reach
// the program through a key the daemon does not follow).
SuperSourceOnAir placed(const SwitcherTally& tally, int superSource) {
    const int input = switcher::superSourceInput(superSource);
    SuperSourceOnAir where;
    where.id = superSource;
    for (const switcher::MixEffectState& me : tally.mixEffects) {
        where.onProgram = where.onProgram || me.program == input;
        where.onPreview = where.onPreview || me.preview == input;
    }
    for (const switcher::SourceTally& source : tally.bySource) {
        if (source.source != input) continue;
        where.onProgram = where.onProgram || source.program;
        where.onPreview = where.onPreview || source.preview;
    }
    return where;
}

}  // namespace

std::vector<SuperSourceOnAir> superSourcesOnAir(const SwitcherLink& link) {
    std::vector<SuperSourceOnAir> list;
    if (!link.connected()) return list;
    // Read once, so every SuperSource is judged by the same tally.
    const SwitcherTally tally = link.tally();
    for (const int id : link.superSourceIds()) {
        SuperSourceOnAir where = placed(tally, id);
        if (where.onProgram) {
            // Without boxes the SuperSource is still listed, with no inputs.
            if (const auto boxes = link.superSourceBoxes(id)) {
                for (const SuperSourceBox& box : *boxes) {
                    if (box.enabled) where.inputs.push_back(box.source);
                }
            }
            // unique() drops only neighbouring repeats, so the sort must come first: sources 3, 1,
            // 3, 2 become 1, 2, 3.
            std::sort(where.inputs.begin(), where.inputs.end());
            where.inputs.erase(std::unique(where.inputs.begin(), where.inputs.end()), where.inputs.end());
        }
        list.push_back(std::move(where));
    }
    return list;
}

bool superSourceOnProgram(const SwitcherLink& link, int superSource) {
    return link.connected() && placed(link.tally(), superSource).onProgram;
}

}  // namespace orvane::daemon
