#include "core/switcher/BoxWriter.h"

namespace orvane::switcher {

void BoxWriter::reset(const SwitcherModel& model) {
    superSources_.clear();
    for (const int id : model.superSourceIds()) {
        const Boxes boxes = *model.boxes(id);
        superSources_[id] = Entry{boxes, boxes};
    }
}

bool BoxWriter::want(int superSource, const SuperSourceBox& box) {
    const auto found = superSources_.find(superSource);
    if (found == superSources_.end() || box.id < 0 || box.id >= kBoxesPerSuperSource) return false;
    found->second.wanted[static_cast<std::size_t>(box.id)] = box;
    return true;
}

bool BoxWriter::pending() const {
    for (const auto& [id, entry] : superSources_) {
        if (entry.wanted != entry.written) return true;
    }
    return false;
}

Bytes BoxWriter::takeFrame(Generation generation) {
    Bytes body;
    lastCount_ = 0;
    for (auto& [id, entry] : superSources_) {
        for (std::size_t i = 0; i < entry.wanted.size(); ++i) {
            const SuperSourceBox& to = entry.wanted[i];
            const std::uint16_t m = changeMask(entry.written[i], to);
            if (m == 0) continue;
            const Bytes payload = encodeBoxChange(generation, BoxChange{m, id, isCropped(to), to});
            // 32 bytes per box: four SuperSources of four boxes still fit one datagram.
            if (!appendCommand(body, "CSBP", payload)) return body;
            entry.written[i] = to;
            ++lastCount_;
        }
    }
    return body;
}

}  // namespace orvane::switcher
