#pragma once

// Turns the boxes the daemon wants into box change commands: one command per box that
// differs from what was last written, carrying only the fields that differ. Wanted boxes
// pile up while the link's window is full and go out together in the next packet.

#include <array>
#include <map>
#include <span>

#include "core/switcher/AtemCommands.h"
#include "core/switcher/SwitcherModel.h"

namespace orvane::switcher {

class BoxWriter {
public:
    // Takes the switcher's boxes as both written and wanted.
    void reset(const SwitcherModel& model);
    // Takes the switcher's boxes as written and keeps what is wanted, so that whatever the
    // switcher does not show goes out again.
    void rebase(const SwitcherModel& model);
    // Wants all of boxes, or none of them when the switcher has no such SuperSource or box.
    // Whole boxes go out with every field, even where they seem written already: what we
    // believe the switcher shows may lag behind it.
    bool want(int superSource, std::span<const SuperSourceBox> boxes, bool whole = false);
    bool pending() const;
    // The command blocks for everything wanted and not yet written; from then on it counts
    // as written.
    Bytes takeFrame(Generation generation);
    int commandsInLastFrame() const { return lastCount_; }

private:
    struct Entry {
        Boxes written{};
        Boxes wanted{};
        std::array<bool, kBoxesPerSuperSource> whole{};
    };
    std::map<int, Entry> superSources_;
    int lastCount_ = 0;
};

}  // namespace orvane::switcher
