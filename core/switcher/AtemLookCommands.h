#pragma once

// The SuperSource's art and border on the wire. Before 8.0 one command carries both, without
// a SuperSource id (it is SuperSource 0); from 8.0 the art and the border go in separate
// commands, each with the id. Decoders answer nothing when a payload is too short for its
// fields, and bring what they read into the switcher's ranges.

#include <cstdint>
#include <optional>

#include "core/geometry/ArtAndBorder.h"
#include "core/switcher/AtemCommands.h"

namespace orvane::switcher {

using geometry::SuperSourceArt;
using geometry::SuperSourceBorder;
using geometry::SuperSourceLook;

// The art's fields and the border's, each numbered from bit 0 in the order the switcher
// numbers them. Before 8.0 the one change command puts the border's bits above the art's.
namespace lookMask {
inline constexpr std::uint8_t kFillSource = 1 << 0;
inline constexpr std::uint8_t kKeySource = 1 << 1;
inline constexpr std::uint8_t kOption = 1 << 2;
inline constexpr std::uint8_t kPreMultiplied = 1 << 3;
inline constexpr std::uint8_t kClip = 1 << 4;
inline constexpr std::uint8_t kGain = 1 << 5;
inline constexpr std::uint8_t kInvertKey = 1 << 6;
inline constexpr std::uint8_t kArtAll = 0x7f;

inline constexpr std::uint16_t kEnabled = 1 << 0;
inline constexpr std::uint16_t kBevel = 1 << 1;
inline constexpr std::uint16_t kOuterWidth = 1 << 2;
inline constexpr std::uint16_t kInnerWidth = 1 << 3;
inline constexpr std::uint16_t kOuterSoftness = 1 << 4;
inline constexpr std::uint16_t kInnerSoftness = 1 << 5;
inline constexpr std::uint16_t kBevelSoftness = 1 << 6;
inline constexpr std::uint16_t kBevelPosition = 1 << 7;
inline constexpr std::uint16_t kHue = 1 << 8;
inline constexpr std::uint16_t kSaturation = 1 << 9;
inline constexpr std::uint16_t kLuma = 1 << 10;
inline constexpr std::uint16_t kLightDirection = 1 << 11;
inline constexpr std::uint16_t kLightAltitude = 1 << 12;
inline constexpr std::uint16_t kBorderAll = 0x1fff;
}  // namespace lookMask

// What one report says: before 8.0 the art and the border of SuperSource 0; from 8.0 the
// art alone (SSrc) or the border alone (SSBd).
struct LookParams {
    int superSource = 0;
    SuperSourceLook look;
    friend bool operator==(const LookParams&, const LookParams&) = default;
};

// A change of art and border: only the fields whose bit is in its mask apply.
struct LookChange {
    int superSource = 0;
    std::uint8_t artMask = 0;
    std::uint16_t borderMask = 0;
    SuperSourceArt art;
    SuperSourceBorder border;
    friend bool operator==(const LookChange&, const LookChange&) = default;
};

// SSrc: before 8.0 with the border.
std::optional<LookParams> decodeArtParams(Payload p, Generation generation);
// SSBd, from 8.0.
std::optional<LookParams> decodeBorderParams(Payload p);
// CSSc: before 8.0 with the border's fields and mask bits.
std::optional<LookChange> decodeArtChange(Payload p, Generation generation);
// CSBd, from 8.0.
std::optional<LookChange> decodeBorderChange(Payload p);

// The border is written only before 8.0, where the art's report carries it.
Bytes encodeArtParams(Generation generation, int superSource, const SuperSourceArt& art,
                      const SuperSourceBorder& border);
Bytes encodeBorderParams(int superSource, const SuperSourceBorder& border);
Bytes encodeArtChange(Generation generation, const LookChange& change);
Bytes encodeBorderChange(const LookChange& change);

// The commands for change: before 8.0 one CSSc; from 8.0 a CSSc for the art and a CSBd for
// the border, each only when its mask has bits. False, and nothing appended, when they do
// not fit in the body.
bool appendLookChange(Bytes& body, Generation generation, const LookChange& change);
// The commands reporting a SuperSource's art and border, as a switcher sends them.
bool appendLookParams(Bytes& body, Generation generation, int superSource, const SuperSourceArt& art,
                      const SuperSourceBorder& border);

// The masks of the fields in which to differs from from.
std::uint8_t artChangeMask(const SuperSourceArt& from, const SuperSourceArt& to);
std::uint16_t borderChangeMask(const SuperSourceBorder& from, const SuperSourceBorder& to);
// current with the masked fields of values.
SuperSourceArt applyArtChange(SuperSourceArt current, std::uint8_t mask, const SuperSourceArt& values);
SuperSourceBorder applyBorderChange(SuperSourceBorder current, std::uint16_t mask, const SuperSourceBorder& values);

}  // namespace orvane::switcher
