/*
 * Moves the art and border of each SuperSource through three stages: held after want, wanted after
 * release, written once appendFrame has encoded them. The two parts are tracked apart, and an
 * empty part means nobody asked for it. pending looks at the wanted stage alone, so a look that is
 * merely held does not count. reset and rebase both reload the written stage from the model and
 * differ in what they do with the wanted one.
 */
#include "core/switcher/LookWriter.h"

#include <utility>

namespace orvane::switcher {

namespace {

template <typename Part>
bool partPending(const std::optional<Part>& wanted, const std::optional<Part>& written, bool whole) {
    // A wanted part with nothing written yet compares as different and goes out. An empty wanted
    // part is not pending, whatever whole says.
    return wanted && (whole || wanted != written);
}

}  // namespace

// Later values replace earlier ones, but the whole flag sticks: a whole art followed by a plain
// one before release still goes out with every field.
void LookWriter::merge(Wanted& into, const Wanted& from) {
    if (from.look.art) {
        into.look.art = from.look.art;
        into.wholeArt = into.wholeArt || from.wholeArt;
    }
    if (from.look.border) {
        into.look.border = from.look.border;
        into.wholeBorder = into.wholeBorder || from.wholeBorder;
    }
}

void LookWriter::reset(const SwitcherModel& model) {
    std::map<int, Entry> kept;
    for (const int id : model.superSourceIds()) {
        const auto found = superSources_.find(id);
        kept[id] = Entry{model.look(id), {}, found == superSources_.end() ? Wanted{} : found->second.held};
    }
    superSources_ = std::move(kept);
}

void LookWriter::rebase(const SwitcherModel& model) {
    std::map<int, Entry> kept;
    for (const int id : model.superSourceIds()) {
        const auto found = superSources_.find(id);
        kept[id] = found == superSources_.end() ? Entry{model.look(id), {}, {}}
                                                : Entry{model.look(id), found->second.wanted, found->second.held};
    }
    superSources_ = std::move(kept);
}

bool LookWriter::want(int superSource, const SuperSourceLook& look, bool whole) {
    const auto found = superSources_.find(superSource);
    if (found == superSources_.end()) return false;
    Wanted wanted;
    // Brought into range before it is stored, so that shownBy can find it equal to what the
    // switcher reports.
    if (look.art) wanted.look.art = geometry::inSwitcherRange(*look.art);
    if (look.border) wanted.look.border = geometry::inSwitcherRange(*look.border);
    wanted.wholeArt = wanted.wholeBorder = whole;
    merge(found->second.held, wanted);
    return true;
}

void LookWriter::release() {
    // The exchange empties held, so a second release without a new want changes nothing.
    for (auto& [id, entry] : superSources_) merge(entry.wanted, std::exchange(entry.held, {}));
}

bool LookWriter::pending() const {
    for (const auto& [id, e] : superSources_) {
        if (partPending(e.wanted.look.art, e.written.art, e.wanted.wholeArt) ||
            partPending(e.wanted.look.border, e.written.border, e.wanted.wholeBorder)) {
            return true;
        }
    }
    return false;
}

void LookWriter::appendFrame(Bytes& body, Generation generation) {
    for (auto& [id, e] : superSources_) {
        const bool art = partPending(e.wanted.look.art, e.written.art, e.wanted.wholeArt);
        const bool border = partPending(e.wanted.look.border, e.written.border, e.wanted.wholeBorder);
        if (!art && !border) continue;
        LookChange change;
        change.superSource = id;
        // Before 8.0 the border's fields travel with the art's even when unmasked.
        change.art = (art ? e.wanted.look.art : e.written.art).value_or(SuperSourceArt{});
        // A part that is not pending is filled from what was last written, or with defaults if
        // there is nothing.
        change.border = (border ? e.wanted.look.border : e.written.border).value_or(SuperSourceBorder{});
        if (art) {
            // Without a written art there is nothing to compare with, so every field is sent.
            change.artMask = e.wanted.wholeArt || !e.written.art ? lookMask::kArtAll
                                                                  : artChangeMask(*e.written.art, change.art);
        }
        if (border) {
            change.borderMask = e.wanted.wholeBorder || !e.written.border
                                    ? lookMask::kBorderAll
                                    : borderChangeMask(*e.written.border, change.border);
        }
        // written and the whole flags change only after a successful append, so this SuperSource
        // and those behind it stay pending.
        if (!appendLookChange(body, generation, change)) return;
        if (art) e.written.art = e.wanted.look.art;
        if (border) e.written.border = e.wanted.look.border;
        // Both can be cleared: merge sets a whole flag only along with its part, and such a part
        // was pending and is in this change.
        e.wanted.wholeArt = e.wanted.wholeBorder = false;
    }
}

// Compares with the model, not with written, so a sent look counts once the switcher reports it.
// Held looks and parts nobody wanted are passed over; with nothing wanted the answer is true.
bool LookWriter::shownBy(const SwitcherModel& model) const {
    for (const auto& [id, e] : superSources_) {
        const SuperSourceLook shown = model.look(id);
        if (e.wanted.look.art && shown.art != e.wanted.look.art) return false;
        if (e.wanted.look.border && shown.border != e.wanted.look.border) return false;
    }
    return true;
}

}  // namespace orvane::switcher
