#pragma once

// Where a switcher lets an input be shown: the source-availability bits it reports with each
// input's properties.

#include <cstdint>

namespace orvane::switcher {

namespace availability {
inline constexpr std::uint8_t kAuxiliary = 1 << 0;
inline constexpr std::uint8_t kMultiviewer = 1 << 1;
inline constexpr std::uint8_t kSuperSourceArt = 1 << 2;
inline constexpr std::uint8_t kSuperSourceBox = 1 << 3;
}  // namespace availability

constexpr bool allowedAsSuperSourceArt(std::uint8_t bits) { return (bits & availability::kSuperSourceArt) != 0; }
constexpr bool allowedInSuperSourceBox(std::uint8_t bits) { return (bits & availability::kSuperSourceBox) != 0; }

// The bits a switcher reports for an input, by the range its id lies in: black (0),
// cameras (1 to 999), colour bars (1000), colours (2001 on) and media players with their
// keys (3010 on) may fill a SuperSource box and its art; the SuperSource itself (6000 on),
// clean feeds, auxiliaries, multiviewers and the M/E outputs (program, preview) may not,
// since they would show the SuperSource inside itself. Every input may go to an auxiliary
// output and a multiviewer. The simulated switchers report these.
constexpr std::uint8_t switcherAvailability(int inputId) {
    constexpr std::uint8_t kAnywhere = availability::kAuxiliary | availability::kMultiviewer;
    const bool inSuperSource = inputId >= 0 && (inputId < 1000 || inputId == 1000 || (inputId > 2000 && inputId < 4000));
    return inSuperSource ? kAnywhere | availability::kSuperSourceArt | availability::kSuperSourceBox : kAnywhere;
}

}  // namespace orvane::switcher
