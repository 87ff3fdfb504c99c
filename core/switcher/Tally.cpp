/*
 * Gathers the inputs on program and on preview into two sets, opening up any SuperSource found
 * there, then looks each requested source up in both.
 */
#include "core/switcher/Tally.h"

#include <set>

namespace orvane::switcher {

std::vector<SourceTally> tallyBySource(std::span<const int> sources, std::span<const MixEffectState> mixEffects,
                                       const std::map<int, Boxes>& superSources) {
    std::set<int> program;
    std::set<int> preview;
    const auto take = [&](int input, std::set<int>& into) {
        into.insert(input);
        // Input 6001 looks up SuperSource 1; camera 5 gives -5995 and finds nothing. Box sources
        // are inserted directly, without being opened up in turn.
        const auto ss = superSources.find(input - kSuperSourceInput);
        if (ss == superSources.end()) return;
        for (const SuperSourceBox& box : ss->second) {
            if (box.enabled) into.insert(box.source);
        }
    };
    for (const MixEffectState& me : mixEffects) {
        take(me.program, program);
        take(me.preview, preview);
    }
    std::vector<SourceTally> tally;
    tally.reserve(sources.size());
    for (const int source : sources) tally.push_back({source, program.contains(source), preview.contains(source)});
    return tally;
}

}  // namespace orvane::switcher
