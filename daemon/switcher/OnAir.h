#pragma once

// Where each SuperSource is seen, and what the audience sees through it: the daemon holds
// both the switcher's tally and the boxes, so it can name the inputs on air inside a
// SuperSource exactly, even right after a box changed its source.

#include <vector>

#include "daemon/switcher/SwitcherLink.h"

namespace orvane::daemon {

struct SuperSourceOnAir {
    int id = 0;
    bool onProgram = false;
    bool onPreview = false;
    // While on program: the sources of its enabled boxes, ascending, each once.
    std::vector<int> inputs;
    friend bool operator==(const SuperSourceOnAir&, const SuperSourceOnAir&) = default;
};

// Every SuperSource of a connected switcher; none otherwise.
std::vector<SuperSourceOnAir> superSourcesOnAir(const SwitcherLink& link);
bool superSourceOnProgram(const SwitcherLink& link, int superSource);

}  // namespace orvane::daemon
