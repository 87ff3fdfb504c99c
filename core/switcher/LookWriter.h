#pragma once

// Turns the art and border the daemon wants into change commands carrying only the fields
// that differ from what was last written, beside the box commands of the same packet. A
// wanted look is held until the next box update is handed over, so that both go out
// together.

#include <map>

#include "core/switcher/AtemLookCommands.h"
#include "core/switcher/SwitcherModel.h"

namespace orvane::switcher {

class LookWriter {
public:
    // Takes the switcher's art and border as written, and forgets what was wanted; a held
    // look stays held.
    void reset(const SwitcherModel& model);
    // Takes the switcher's art and border as written and keeps what is wanted, so that
    // whatever the switcher does not show goes out again.
    void rebase(const SwitcherModel& model);
    // Holds the given parts of look, every value in the switcher's ranges; false when the
    // switcher has no such SuperSource. A whole part goes out with every field, even where
    // it seems written already.
    bool want(int superSource, const SuperSourceLook& look, bool whole);
    // The held looks become wanted: they go out with the next frame.
    void release();
    bool pending() const;
    // Appends the commands for everything wanted and not yet written; from then on it
    // counts as written. What does not fit in the body stays pending.
    void appendFrame(Bytes& body, Generation generation);
    // Whether the switcher reports every part wanted as it was last written.
    bool shownBy(const SwitcherModel& model) const;

private:
    struct Wanted {
        SuperSourceLook look;
        bool wholeArt = false;
        bool wholeBorder = false;
    };
    struct Entry {
        SuperSourceLook written;
        Wanted wanted;
        Wanted held;
    };
    static void merge(Wanted& into, const Wanted& from);

    std::map<int, Entry> superSources_;
};

}  // namespace orvane::switcher
