/*
 * Keeps the boxes, the look and one M/E's program and preview in memory and answers every
 * SwitcherLink call from them at once. Writes check their arguments first, then store, then call
 * changed(), so a refused call leaves the state alone and the listener reads the new values. The
 * tally and the input list are built afresh on each call, not stored.
 */
#include "daemon/switcher/MockSwitcher.h"

#include <algorithm>

#include "core/switcher/SourceAvailability.h"

namespace orvane::daemon {

// The switch has no default, so a compiler can warn when a state is added. Disconnected, and a
// value outside the enum, reach the return below it.
const char* connectionText(ConnectionState state) {
    switch (state) {
        case ConnectionState::Connected: return "connected";
        case ConnectionState::Connecting: return "connecting";
        case ConnectionState::Disconnected: break;
    }
    return "disconnected";
}

MockSwitcher::MockSwitcher() : boxes_(initialBoxes()), look_(initialLook()) {}

SuperSourceBoxes MockSwitcher::initialBoxes() {
    // Four quarter-size boxes filling the canvas two by two, cameras 1 to 4.
    SuperSourceBoxes boxes;
    const int xs[4] = {-800, 800, -800, 800};
    const int ys[4] = {450, 450, -450, -450};
    // Box ids run from 0 and camera sources from 1: box 2 shows source 3 at -800, -450.
    for (int i = 0; i < 4; ++i) {
        boxes[i] = SuperSourceBox{i, true, i + 1, xs[i], ys[i], 500, 0, 0, 0, 0};
    }
    return boxes;
}

geometry::SuperSourceLook MockSwitcher::initialLook() {
    // Media player 1 behind the boxes, and a thin white border, off, as a switcher starts.
    geometry::SuperSourceArt art{3010, 3011, geometry::ArtOption::Background, true, 0, 0, false};
    geometry::SuperSourceBorder border;
    border.outerWidth = 50;
    border.bevelPosition = 50;
    border.luma = geometry::kColourMax;
    border.lightDirection = 360;
    border.lightAltitude = 25;
    return {art, border};
}

Result<void> MockSwitcher::connect() { return {}; }

SwitcherStatus MockSwitcher::status() const {
    return {"mock", ConnectionState::Connected, "Mock ATEM"};
}

std::vector<SwitcherInput> MockSwitcher::inputs() const {
    std::vector<SwitcherInput> list;
    list.push_back({0, "BLK", "Black"});
    const char* cameraNames[8] = {"Presenter", "Guest",     "Wide",   "Audience",
                                  "Stage Left", "Stage Right", "Overhead", "Remote"};
    for (int i = 1; i <= 8; ++i) {
        list.push_back({i, "CAM" + std::to_string(i),
                        "Camera " + std::to_string(i) + " " + cameraNames[i - 1]});
    }
    list.push_back({1000, "BARS", "Color Bars"});
    list.push_back({2001, "COL1", "Color 1"});
    list.push_back({2002, "COL2", "Color 2"});
    list.push_back({3010, "MP1", "Media Player 1"});
    list.push_back({3011, "MP1K", "Media Player 1 Key"});
    list.push_back({3020, "MP2", "Media Player 2"});
    list.push_back({3021, "MP2K", "Media Player 2 Key"});
    list.push_back({6000, "SSRC", "SuperSource"});
    list.push_back({7001, "CFD1", "Clean Feed 1"});
    list.push_back({7002, "CFD2", "Clean Feed 2"});
    list.push_back({10010, "PGM", "Program"});
    list.push_back({10011, "PVW", "Preview"});
    // The entries above leave availability empty; this pass works it out from the id, so a new
    // input needs no value of its own.
    for (SwitcherInput& input : list) input.availability = switcher::switcherAvailability(input.id);
    return list;
}

std::vector<int> MockSwitcher::superSourceIds() const { return {0}; }

std::optional<SuperSourceBoxes> MockSwitcher::superSourceBoxes(int superSourceId) const {
    if (superSourceId != 0) return std::nullopt;
    return boxes_;
}

Result<void> MockSwitcher::applyBoxes(int superSourceId, std::span<const SuperSourceBox> boxes) {
    if (superSourceId != 0) return Error{"The simulated switcher has only SuperSource 0"};
    // All ids are checked before any box is stored, because an id is the index into the array of
    // four and a bad one late in the list must not leave half an update behind.
    for (const SuperSourceBox& box : boxes) {
        if (box.id < 0 || box.id > 3) return Error{"A SuperSource box id must be 0 to 3"};
    }
    // When an id comes twice the later box stays. An empty list stores nothing but still reaches
    // onApply and the listener.
    for (const SuperSourceBox& box : boxes) boxes_[box.id] = box;
    if (onApply) onApply(boxes);
    changed();
    return {};
}

geometry::SuperSourceLook MockSwitcher::superSourceLook(int superSourceId) const {
    if (superSourceId != 0) return {};
    return look_;
}

Result<void> MockSwitcher::applyLook(int superSourceId, const geometry::SuperSourceLook& look, bool /*whole*/) {
    if (superSourceId != 0) return Error{"The simulated switcher has only SuperSource 0"};
    // A part not given keeps its value, so look_ has both parts after any call.
    if (look.art) look_.art = geometry::inSwitcherRange(*look.art);
    if (look.border) look_.border = geometry::inSwitcherRange(*look.border);
    changed();
    return {};
}

SwitcherTally MockSwitcher::tally() const {
    std::vector<int> sources;
    for (const SwitcherInput& input : inputs()) sources.push_back(input.id);
    // The boxes go in beside the M/E, so the result follows the latest applyBoxes() and cut().
    const std::map<int, switcher::Boxes> superSources{{0, boxes_}};
    return {{mixEffect_}, switcher::tallyBySource(sources, std::span(&mixEffect_, 1), superSources)};
}

// cut(true, 6000) puts the SuperSource on program; an id that inputs() does not list is refused
// and the M/E stays as it was.
Result<void> MockSwitcher::cut(bool program, int source) {
    const auto list = inputs();
    if (std::none_of(list.begin(), list.end(), [&](const SwitcherInput& input) { return input.id == source; })) {
        return Error{"The simulated switcher has no input " + std::to_string(source)};
    }
    (program ? mixEffect_.program : mixEffect_.preview) = source;
    changed();
    return {};
}

}  // namespace orvane::daemon
