#pragma once

// Datagrams: the 12-byte header and the command blocks behind it. Everything read here
// comes from the network, so every length is checked against the bytes really present.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace orvane::switcher {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kHeaderSize = 12;
inline constexpr std::size_t kMaxDatagram = 1416;
inline constexpr std::size_t kBlockHeaderSize = 8;
inline constexpr std::uint16_t kSwitcherPort = 9910;

// Flags as bits of the first byte.
inline constexpr std::uint8_t kFlagReliable = 0x08;
inline constexpr std::uint8_t kFlagHello = 0x10;
inline constexpr std::uint8_t kFlagRetransmission = 0x20;
inline constexpr std::uint8_t kFlagRetransmitRequest = 0x40;
inline constexpr std::uint8_t kFlagAck = 0x80;

struct Header {
    std::uint8_t flags = 0;
    std::uint16_t length = 0;  // of the whole datagram, header included
    std::uint16_t sessionId = 0;
    std::uint16_t ackId = 0;
    std::uint16_t resendFromId = 0;
    std::uint16_t packetId = 0;
    friend bool operator==(const Header&, const Header&) = default;
};

// The header of a datagram, or nothing when the datagram is shorter than a header, longer
// than a datagram may be, or its length field disagrees with its size.
std::optional<Header> readHeader(std::span<const std::uint8_t> datagram);

// A whole datagram: the header (its length set from the body) and the body. Empty when the
// result would exceed the datagram limit.
Bytes makeDatagram(Header header, std::span<const std::uint8_t> body = {});

struct CommandBlock {
    std::string_view name;  // four characters
    std::span<const std::uint8_t> payload;
};

// The command blocks of a datagram's body, in order. Reading stops at a block whose length
// is below its own header or reaches past the end; the blocks before it are kept.
std::vector<CommandBlock> readCommands(std::span<const std::uint8_t> body);

// Appends one block; false (and nothing appended) when it would take the body past what
// fits in one datagram.
bool appendCommand(Bytes& body, std::string_view name, std::span<const std::uint8_t> payload);

// Big-endian field access on payloads whose size the caller has checked.
inline std::uint16_t u16At(std::span<const std::uint8_t> p, std::size_t at) {
    return static_cast<std::uint16_t>((p[at] << 8) | p[at + 1]);
}
inline std::int16_t i16At(std::span<const std::uint8_t> p, std::size_t at) {
    return static_cast<std::int16_t>(u16At(p, at));
}
inline void putU16(std::span<std::uint8_t> p, std::size_t at, int value) {
    const auto v = static_cast<std::uint16_t>(value);
    p[at] = static_cast<std::uint8_t>(v >> 8);
    p[at + 1] = static_cast<std::uint8_t>(v & 0xff);
}

}  // namespace orvane::switcher
