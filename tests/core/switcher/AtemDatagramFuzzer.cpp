// libFuzzer over what the client reads from the network: the header, the command blocks,
// every command decoder of both generations, and a connected client taking the bytes as
// datagrams (split at each "\xff\xfe\xfd" so that sequences of packets are tried).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/switcher/AtemCommands.h"
#include "core/switcher/AtemLookCommands.h"
#include "core/switcher/AtemPacket.h"
#include "core/switcher/SwitcherClient.h"

using namespace orvane::switcher;

namespace {

// Each block goes to every decoder whatever its name, so a decoder also meets payloads laid out
// for other commands.
void decodeAll(std::span<const std::uint8_t> datagram) {
    // Taking a subspan past the end is undefined, so a datagram shorter than a header has to stop
    // here.
    if (datagram.size() < kHeaderSize) return;
    for (const CommandBlock& c : readCommands(datagram.subspan(kHeaderSize))) {
        for (const Generation g : {Generation::Before8, Generation::From8}) {
            (void)decodeBoxParams(c.payload, g);
            (void)decodeBoxChange(c.payload, g);
            (void)decodeSuperSourceConfig(c.payload, g);
            (void)decodeArtParams(c.payload, g);
            (void)decodeArtChange(c.payload, g);
        }
        (void)decodeBorderParams(c.payload);
        (void)decodeBorderChange(c.payload);
        (void)decodeVersion(c.payload);
        (void)decodeProductName(c.payload);
        (void)decodeTopologySuperSources(c.payload, {2, 30});
        (void)decodeInputProperties(c.payload);
    }
}

// Answers the client's hello with code 0x02 and the id 0x0123, then sends packet 1 under 0x8123,
// which is that id with its top bit set. The version and InCm in that packet stand for the whole
// state dump.
void connect(SwitcherClient& client, std::vector<Bytes>& out) {
    const auto t = ClientSession::TimePoint{};
    client.start(t, out);
    const auto hello = readHeader(out.back());
    client.receive(makeDatagram(Header{kFlagHello, 0, hello->sessionId, 0, 0, 0},
                                 std::vector<std::uint8_t>{0x02, 0, 0x01, 0x23, 0, 0, 0, 0}),
                    t, out);
    Bytes body;
    appendCommand(body, "_ver", encodeVersion({2, 30}));
    appendCommand(body, "InCm", Bytes{1, 0, 0, 0});
    client.receive(makeDatagram(Header{kFlagReliable, 0, 0x8123, 0, 0, 1}, body), t, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 16 * 1024) return 0;
    const std::span<const std::uint8_t> input(data, size);
    (void)readHeader(input);
    decodeAll(input);

    std::vector<Bytes> out;
    SwitcherClient client(0x0100);
    connect(client, out);
    auto now = ClientSession::TimePoint{};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    while (at <= text.size()) {
        // With no further separator find gives npos, which min turns into the size; at then
        // becomes size + 3 and the loop ends. Empty input, or a separator at the very end, yields
        // an empty datagram.
        const std::size_t end = std::min(text.find("\xff\xfe\xfd", at), text.size());
        const auto datagram = input.subspan(at, end - at);
        client.receive(datagram, now, out);
        // The clock moves 15 ms a datagram, so timers can run out in the middle of a sequence.
        now += std::chrono::milliseconds(15);
        client.tick(now, out);
        at = end + 3;
    }
    for (const Bytes& d : out) {
        // The trap ends the process, which libFuzzer reports as a crash together with the input.
        if (d.size() > kMaxDatagram) __builtin_trap();
    }
    return 0;
}
