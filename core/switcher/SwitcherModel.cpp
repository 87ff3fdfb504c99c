#include "core/switcher/SwitcherModel.h"

namespace orvane::switcher {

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
        if (!version_) return false;
        const auto count = decodeTopologySuperSources(c.payload, *version_);
        if (!count) return false;
        superSourceCount_ = std::min(*count, kMaxSuperSources);
        std::erase_if(superSources_, [&](const auto& entry) { return entry.first >= *superSourceCount_; });
        return true;
    }
    if (c.name == "InPr") {
        auto input = decodeInputProperties(c.payload);
        if (!input) return false;
        const auto found = inputs_.find(input->id);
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
        if (ss.seen[index] && ss.boxes[index] == shown) return false;
        ss.boxes[index] = shown;
        ss.seen[index] = true;
        return true;
    }
    return false;
}

std::vector<int> SwitcherModel::superSourceIds() const {
    std::vector<int> ids;
    for (const auto& [id, ss] : superSources_) {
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

}  // namespace orvane::switcher
