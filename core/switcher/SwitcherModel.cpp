/*
 * Each reported command is matched by its four-letter name, decoded, checked against fixed bounds
 * and merged into the stored state, and apply answers true when a reader could see something new.
 * The version governs how later commands are decoded, and the topology sets how many SuperSources
 * and M/Es are accepted, so both shape what the other branches keep. The getters hand out a
 * SuperSource's boxes once all four have been seen.
 */
#include "core/switcher/SwitcherModel.h"

#include <algorithm>

namespace orvane::switcher {

namespace {

// Keeps a missing report apart from input 0, which is a valid source.
std::optional<int> found(const std::map<int, int>& inputs, int mixEffect) {
    const auto it = inputs.find(mixEffect);
    if (it == inputs.end()) return std::nullopt;
    return it->second;
}

}  // namespace

bool SwitcherModel::apply(const CommandBlock& c) {
    if (c.name == "_ver") {
        const auto v = decodeVersion(c.payload);
        if (!v || v == version_) return false;
        version_ = v;
        return true;
    }
    if (c.name == "InCm") {
        const bool changed = !complete_;
        complete_ = true;
        return changed;
    }
    if (c.name == "_pin") {
        auto name = decodeProductName(c.payload);
        if (!name || *name == product_) return false;
        product_ = std::move(*name);
        return true;
    }
    if (c.name == "_top") {
        // The payload's layout depends on the version, so a topology that comes before it is
        // dropped.
        if (!version_) return false;
        const auto count = decodeTopologySuperSources(c.payload, *version_);
        if (!count) return false;
        superSourceCount_ = std::min(*count, kMaxSuperSources);
        // Ids count from 0: with a count of 2, stored entries for ids 2 and up are erased, so a
        // switcher that shrank leaves no stale SuperSource behind.
        const auto beyondCount = [&](const auto& entry) { return entry.first >= *superSourceCount_; };
        std::erase_if(superSources_, beyondCount);
        std::erase_if(looks_, beyondCount);
        // Decoded apart from the SuperSources: if this part fails, the new SuperSource count still
        // stands and the M/E count stays as it was.
        if (const auto mixEffects = decodeTopologyMixEffects(c.payload)) {
            mixEffectCount_ = std::min(*mixEffects, kMaxMixEffects);
            const auto beyond = [&](const auto& entry) { return entry.first >= *mixEffectCount_; };
            std::erase_if(program_, beyond);
            std::erase_if(preview_, beyond);
        }
        return true;
    }
    if (c.name == "PrgI" || c.name == "PrvI") {
        const auto input = decodeMixEffectSource(c.payload);
        // Before a topology has arrived the fixed maximum is the bound, so M/E 7 is taken and M/E
        // 8 refused.
        if (!input || input->mixEffect >= mixEffectCount_.value_or(kMaxMixEffects)) return false;
        auto& inputs = c.name == "PrgI" ? program_ : preview_;
        // try_emplace leaves an existing entry alone, so the old source is still there to compare
        // with; a first report counts as a change whatever its value.
        const auto [it, added] = inputs.try_emplace(input->mixEffect, input->source);
        if (!added && it->second == input->source) return false;
        it->second = input->source;
        return true;
    }
    if (c.name == "TlSr") {
        auto tally = decodeTallyBySource(c.payload);
        // A tally over the bound is dropped whole and the last good one stays, rather than a part
        // of it being kept.
        if (!tally || tally->size() > kMaxInputs || *tally == tally_) return false;
        tally_ = std::move(*tally);
        return true;
    }
    if (c.name == "InPr") {
        auto input = decodeInputProperties(c.payload);
        if (!input) return false;
        const auto found = inputs_.find(input->id);
        // The bound stops new ids only; an input already known is still updated when the map is
        // full.
        if (found == inputs_.end() && inputs_.size() >= kMaxInputs) return false;
        if (found != inputs_.end() && found->second == *input) return false;
        inputs_[input->id] = std::move(*input);
        return true;
    }
    if (c.name == "SSBP") {
        const auto params = decodeBoxParams(c.payload, generation());
        if (!params || params->box.id >= kBoxesPerSuperSource) return false;
        const int limit = superSourceCount_.value_or(kMaxSuperSources);
        if (params->superSource >= limit) return false;
        SuperSource& ss = superSources_[params->superSource];
        const auto index = static_cast<std::size_t>(params->box.id);
        const SuperSourceBox shown = shownBox(*params);
        // The seen flag is needed beside the comparison: a first report equal to a default box
        // must still count, or the SuperSource would not become complete.
        if (ss.seen[index] && ss.boxes[index] == shown) return false;
        ss.boxes[index] = shown;
        ss.seen[index] = true;
        return true;
    }
    if (c.name == "SSrc" || (c.name == "SSBd" && generation() == Generation::From8)) {
        const auto params = c.name == "SSrc" ? decodeArtParams(c.payload, generation()) : decodeBorderParams(c.payload);
        if (!params || params->superSource >= superSourceCount_.value_or(kMaxSuperSources)) return false;
        SuperSourceLook& look = looks_[params->superSource];
        // The copy lets a part the command did not carry keep its old value, while the answer
        // still tells whether the merged look differs.
        const SuperSourceLook before = look;
        if (params->look.art) look.art = params->look.art;
        if (params->look.border) look.border = params->look.border;
        return look != before;
    }
    return false;
}

std::optional<int> SwitcherModel::program(int mixEffect) const { return found(program_, mixEffect); }

std::optional<int> SwitcherModel::preview(int mixEffect) const { return found(preview_, mixEffect); }

std::vector<int> SwitcherModel::superSourceIds() const {
    std::vector<int> ids;
    for (const auto& [id, ss] : superSources_) {
        // An entry appears with the first box reported, so its presence alone does not mean the
        // boxes are complete.
        bool all = true;
        for (const bool seen : ss.seen) all = all && seen;
        if (all) ids.push_back(id);
    }
    return ids;
}

std::optional<Boxes> SwitcherModel::boxes(int superSource) const {
    const auto found = superSources_.find(superSource);
    if (found == superSources_.end()) return std::nullopt;
    for (const bool seen : found->second.seen) {
        if (!seen) return std::nullopt;
    }
    return found->second.boxes;
}

SuperSourceLook SwitcherModel::look(int superSource) const {
    const auto found = looks_.find(superSource);
    return found == looks_.end() ? SuperSourceLook{} : found->second;
}

}  // namespace orvane::switcher
