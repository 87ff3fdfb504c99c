/*
 * Splits a received datagram into header fields and command blocks, and builds both for sending. A
 * sender grows a body with appendCommand and wraps it with makeDatagram; both hold it to the same
 * size limit. The blocks from readCommands are views into the bytes it was given, so those bytes
 * must outlive them.
 */
#include "core/switcher/AtemPacket.h"

#include <algorithm>

namespace orvane::switcher {

std::optional<Header> readHeader(std::span<const std::uint8_t> datagram) {
    if (datagram.size() < kHeaderSize || datagram.size() > kMaxDatagram) return std::nullopt;
    Header h;
    // Flags and length share the first two bytes: five bits of flags, then eleven of length. A
    // bare 12-byte ack starts 0x80 0x0c.
    h.flags = static_cast<std::uint8_t>(datagram[0] & 0xf8);
    h.length = static_cast<std::uint16_t>(u16At(datagram, 0) & 0x07ff);
    if (h.length != datagram.size()) return std::nullopt;
    h.sessionId = u16At(datagram, 2);
    h.ackId = u16At(datagram, 4);
    h.resendFromId = u16At(datagram, 6);
    h.packetId = u16At(datagram, 10);
    return h;
}

Bytes makeDatagram(Header header, std::span<const std::uint8_t> body) {
    const std::size_t length = kHeaderSize + body.size();
    if (length > kMaxDatagram) return {};
    Bytes out(length, 0);
    std::span<std::uint8_t> s(out);
    putU16(s, 0, static_cast<int>(length));
    // putU16 has just filled both bytes with the length, so its top three bits are kept below the
    // flags.
    out[0] = static_cast<std::uint8_t>((out[0] & 0x07) | (header.flags & 0xf8));
    putU16(s, 2, header.sessionId);
    putU16(s, 4, header.ackId);
    putU16(s, 6, header.resendFromId);
    putU16(s, 10, header.packetId);
    std::copy(body.begin(), body.end(), out.begin() + kHeaderSize);
    return out;
}

std::vector<CommandBlock> readCommands(std::span<const std::uint8_t> body) {
    std::vector<CommandBlock> blocks;
    std::size_t at = 0;
    // An accepted length fits what is left, so at cannot pass the end and the unsigned subtraction
    // cannot wrap.
    while (body.size() - at >= kBlockHeaderSize) {
        const std::size_t length = u16At(body, at);
        if (length < kBlockHeaderSize || length > body.size() - at) break;
        blocks.push_back({std::string_view(reinterpret_cast<const char*>(body.data() + at + 4), 4),
                          body.subspan(at + kBlockHeaderSize, length - kBlockHeaderSize)});
        at += length;
    }
    return blocks;
}

bool appendCommand(Bytes& body, std::string_view name, std::span<const std::uint8_t> payload) {
    const std::size_t length = kBlockHeaderSize + payload.size();
    if (name.size() != 4 || kHeaderSize + body.size() + length > kMaxDatagram) return false;
    const std::size_t at = body.size();
    // This may move the bytes, so payload must not be a view into body.
    body.resize(at + length, 0);
    putU16(std::span<std::uint8_t>(body), at, static_cast<int>(length));
    std::copy(name.begin(), name.end(), body.begin() + static_cast<std::ptrdiff_t>(at + 4));
    std::copy(payload.begin(), payload.end(), body.begin() + static_cast<std::ptrdiff_t>(at + kBlockHeaderSize));
    return true;
}

}  // namespace orvane::switcher
