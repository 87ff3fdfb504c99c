#pragma once

// The payloads of the commands Orvane reads and writes, for both protocol generations.
// Decoders answer nothing when a payload is too short for its fields.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/switcher/AtemPacket.h"
#include "core/geometry/BoxModel.h"

namespace orvane::switcher {

using geometry::SuperSourceBox;

struct Version {
    int major = 0;
    int minor = 0;
    friend bool operator==(const Version&, const Version&) = default;
};

// Firmware 8.0 moved the SuperSource id into the box commands (protocol 2.28).
enum class Generation { Before8, From8 };
Generation generationOf(Version version);

struct InputProperties {
    InputProperties() = default;
    InputProperties(int i, std::string longText, std::string shortText, std::optional<std::uint8_t> bits = std::nullopt)
        : id(i), longName(std::move(longText)), shortName(std::move(shortText)), availability(bits) {}

    int id = 0;
    std::string longName;
    std::string shortName;
    // The source-availability bits (see SourceAvailability.h); nothing when the switcher's
    // report is too short to hold them.
    std::optional<std::uint8_t> availability;
    friend bool operator==(const InputProperties&, const InputProperties&) = default;
};

// One SuperSource box as the switcher holds and reports it; box.id is the box index. The
// switcher keeps its crop values while cropping is off, so they may be set while not shown.
struct BoxParams {
    int superSource = 0;
    bool cropped = false;
    SuperSourceBox box;
    friend bool operator==(const BoxParams&, const BoxParams&) = default;
};

// A change of a box: only the fields whose bit is in mask apply.
struct BoxChange {
    std::uint16_t mask = 0;
    int superSource = 0;
    bool cropped = false;
    SuperSourceBox box;
    friend bool operator==(const BoxChange&, const BoxChange&) = default;
};

namespace mask {
inline constexpr std::uint16_t kEnabled = 1 << 0;
inline constexpr std::uint16_t kSource = 1 << 1;
inline constexpr std::uint16_t kX = 1 << 2;
inline constexpr std::uint16_t kY = 1 << 3;
inline constexpr std::uint16_t kSize = 1 << 4;
inline constexpr std::uint16_t kCropped = 1 << 5;
inline constexpr std::uint16_t kTop = 1 << 6;
inline constexpr std::uint16_t kBottom = 1 << 7;
inline constexpr std::uint16_t kLeft = 1 << 8;
inline constexpr std::uint16_t kRight = 1 << 9;
inline constexpr std::uint16_t kAll = 0x03ff;
}  // namespace mask

// The input of one M/E: its program or preview as the switcher reports it, or as a client
// sets it; the same four bytes either way.
struct MixEffectSource {
    int mixEffect = 0;
    int source = 0;
    friend bool operator==(const MixEffectSource&, const MixEffectSource&) = default;
};

// One source's tally: whether it is on program (on air) and on preview.
struct SourceTally {
    int source = 0;
    bool program = false;
    bool preview = false;
    friend bool operator==(const SourceTally&, const SourceTally&) = default;
};

using Payload = std::span<const std::uint8_t>;

std::optional<Version> decodeVersion(Payload p);
std::optional<std::string> decodeProductName(Payload p);
std::optional<int> decodeTopologySuperSources(Payload p, Version version);
std::optional<int> decodeTopologyMixEffects(Payload p);
// (SuperSource id, box count).
std::optional<std::pair<int, int>> decodeSuperSourceConfig(Payload p, Generation generation);
std::optional<InputProperties> decodeInputProperties(Payload p);
std::optional<BoxParams> decodeBoxParams(Payload p, Generation generation);
std::optional<BoxChange> decodeBoxChange(Payload p, Generation generation);
std::optional<MixEffectSource> decodeMixEffectSource(Payload p);
// Nothing when the payload holds fewer entries than its count says.
std::optional<std::vector<SourceTally>> decodeTallyBySource(Payload p);

Bytes encodeVersion(Version version);
Bytes encodeProductName(const std::string& name);
Bytes encodeTopology(Version version, int superSources, int mixEffects = 1);
Bytes encodeSuperSourceConfig(Generation generation, int superSource, int boxCount);
Bytes encodeInputProperties(const InputProperties& input);
Bytes encodeBoxParams(Generation generation, const BoxParams& params);
Bytes encodeBoxChange(Generation generation, const BoxChange& change);
Bytes encodeMixEffectSource(const MixEffectSource& input);
Bytes encodeTallyBySource(std::span<const SourceTally> tally);

// Whether a box we write is cropped: a crop of zero on every side is no crop.
bool isCropped(const SuperSourceBox& box);
// The box as it shows: without its crop while cropping is off.
SuperSourceBox shownBox(const BoxParams& params);

// The mask of the fields in which the shown box to differs from from. Turning the crop on
// carries all four sides: the switcher may hold other values from before.
std::uint16_t changeMask(const SuperSourceBox& from, const SuperSourceBox& to);
// The switcher's box with the masked fields of change applied, as a switcher applies them:
// the crop values stay while cropping is off.
BoxParams applyChange(BoxParams current, const BoxChange& change);

// Text from the switcher as valid UTF-8: bytes that do not form a character become '?',
// so that a name can always be written as JSON.
std::string cleanText(std::span<const std::uint8_t> bytes);

}  // namespace orvane::switcher
