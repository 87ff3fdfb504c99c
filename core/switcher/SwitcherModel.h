#pragma once

// What the client knows of the switcher, built from the commands it reports. Box
// commands are read in the layout of the protocol generation the switcher announced in
// its version, which comes first in the state dump.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/switcher/AtemCommands.h"
#include "core/switcher/AtemLookCommands.h"
#include "core/switcher/AtemPacket.h"

namespace orvane::switcher {

inline constexpr int kBoxesPerSuperSource = 4;
// Bounds on what a switcher may make the client keep.
inline constexpr std::size_t kMaxInputs = 1024;
inline constexpr int kMaxSuperSources = 8;
inline constexpr int kMaxMixEffects = 8;

using Boxes = std::array<SuperSourceBox, kBoxesPerSuperSource>;

class SwitcherModel {
public:
    // Takes one command; unknown or malformed commands change nothing. Answers whether
    // anything changed.
    bool apply(const CommandBlock& command);

    bool complete() const { return complete_; }  // the state dump has ended
    std::optional<Version> version() const { return version_; }
    Generation generation() const { return version_ ? generationOf(*version_) : Generation::Before8; }
    const std::string& productName() const { return product_; }
    const std::map<int, InputProperties>& inputs() const { return inputs_; }
    // Ids of the SuperSources whose four boxes have all been reported, ascending.
    std::vector<int> superSourceIds() const;
    std::optional<Boxes> boxes(int superSource) const;
    // The art and border of that SuperSource as last reported; a part is absent until the
    // switcher has reported it.
    SuperSourceLook look(int superSource) const;
    // The M/Es the switcher has, 0 until it says.
    int mixEffects() const { return mixEffectCount_.value_or(0); }
    // The program and preview input of an M/E, once reported.
    std::optional<int> program(int mixEffect) const;
    std::optional<int> preview(int mixEffect) const;
    // The tally by source as last reported, in the switcher's order.
    const std::vector<SourceTally>& tally() const { return tally_; }

private:
    struct SuperSource {
        Boxes boxes{};
        std::array<bool, kBoxesPerSuperSource> seen{};
    };

    bool complete_ = false;
    std::optional<Version> version_;
    std::string product_;
    std::optional<int> superSourceCount_;
    std::map<int, InputProperties> inputs_;
    std::map<int, SuperSource> superSources_;
    std::map<int, SuperSourceLook> looks_;
    std::optional<int> mixEffectCount_;
    std::map<int, int> program_;
    std::map<int, int> preview_;
    std::vector<SourceTally> tally_;
};

}  // namespace orvane::switcher
