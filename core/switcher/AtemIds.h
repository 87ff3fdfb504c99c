#pragma once

// Packet ids are 15 bits wide and wrap from 32767 to 0; every comparison goes through
// these helpers so that the wrap never reads as a jump backwards.

#include <cstdint>

namespace orvane::switcher {

inline constexpr std::uint16_t kIdMask = 0x7fff;

constexpr std::uint16_t nextId(std::uint16_t id) { return static_cast<std::uint16_t>((id + 1) & kIdMask); }

// How far b lies ahead of a, 0 to 32767.
constexpr int idDistance(std::uint16_t a, std::uint16_t b) { return (b - a) & kIdMask; }

// Whether b comes after a: less than half the id space ahead of it.
constexpr bool idAfter(std::uint16_t b, std::uint16_t a) {
    const int d = idDistance(a, b);
    return d != 0 && d < 0x4000;
}

}  // namespace orvane::switcher
