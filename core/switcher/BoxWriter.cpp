/*
 * Keeps the boxes last written beside the boxes wanted and encodes the difference. want only
 * records; takeFrame encodes a box and marks it written in one step, so a box changed several
 * times between frames goes out once, with its latest values. reset or rebase has to run first,
 * because want refuses a SuperSource they have not entered.
 */
#include "core/switcher/BoxWriter.h"

namespace orvane::switcher {

void BoxWriter::reset(const SwitcherModel& model) {
    superSources_.clear();
    for (const int id : model.superSourceIds()) {
        const Boxes boxes = *model.boxes(id);
        superSources_[id] = Entry{boxes, boxes};
    }
}

void BoxWriter::rebase(const SwitcherModel& model) {
    std::map<int, Entry> kept;
    for (const int id : model.superSourceIds()) {
        const Boxes boxes = *model.boxes(id);
        const auto found = superSources_.find(id);
        // The whole flags move along, so a full write still owed survives the rebase.
        kept[id] = found == superSources_.end() ? Entry{boxes, boxes} : Entry{boxes, found->second.wanted, found->second.whole};
    }
    // SuperSources the model no longer lists drop out here, together with their wanted boxes.
    superSources_ = std::move(kept);
}

bool BoxWriter::want(int superSource, std::span<const SuperSourceBox> boxes, bool whole) {
    const auto found = superSources_.find(superSource);
    if (found == superSources_.end()) return false;
    // Checked in a pass of its own, so a bad id at the end leaves no earlier box stored.
    for (const SuperSourceBox& box : boxes) {
        if (box.id < 0 || box.id >= kBoxesPerSuperSource) return false;
    }
    for (const SuperSourceBox& box : boxes) {
        const auto i = static_cast<std::size_t>(box.id);
        found->second.wanted[i] = box;
        found->second.whole[i] = found->second.whole[i] || whole;
    }
    return true;
}

bool BoxWriter::pending() const {
    for (const auto& [id, entry] : superSources_) {
        if (entry.wanted != entry.written || entry.whole != std::array<bool, kBoxesPerSuperSource>{}) return true;
    }
    return false;
}

Bytes BoxWriter::takeFrame(Generation generation) {
    Bytes body;
    lastCount_ = 0;
    for (auto& [id, entry] : superSources_) {
        for (std::size_t i = 0; i < entry.wanted.size(); ++i) {
            const SuperSourceBox& to = entry.wanted[i];
            const std::uint16_t m = entry.whole[i] ? mask::kAll : changeMask(entry.written[i], to);
            if (m == 0) continue;
            const Bytes payload = encodeBoxChange(generation, BoxChange{m, id, isCropped(to), to});
            // 32 bytes per box: four SuperSources of four boxes still fit one datagram.
            if (!appendCommand(body, "CSBP", payload)) return body;
            // Reached only once the block is in the body: a box that did not fit still differs and
            // goes out in a later frame.
            entry.written[i] = to;
            entry.whole[i] = false;
            ++lastCount_;
        }
    }
    return body;
}

}  // namespace orvane::switcher
