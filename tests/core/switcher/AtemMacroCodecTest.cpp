// The macro pool's commands byte for byte: the upload and download transfer, run and stop,
// the slots and the pool's size, the video mode and its frame rate, and a macro cut into
// chunks between its ops.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/switcher/AtemMacroCommands.h"
#include "core/switcher/MacroOps.h"

namespace {

using namespace orvane::switcher;
using orvane::motion::FrameRate;

// Encodes, compares with the bytes, decodes them back and compares with the value.
template <typename T>
void expectBytes(const char* name, const T& value, const Bytes& bytes, Bytes (*encode)(const T&),
                 std::optional<T> (*decode)(Payload)) {
    EXPECT_EQ(encode(value), bytes) << name;
    const auto back = decode(bytes);
    // In a helper ASSERT leaves only the helper, before the empty optional is read; the calling
    // test goes on with its next command.
    ASSERT_TRUE(back) << name;
    EXPECT_EQ(*back, value) << name;
    // An empty payload must be refused before any field is read from it.
    EXPECT_FALSE(decode(Payload{})) << name;
}

TEST(AtemMacroCommands, TheTransferByteForByte) {
    // The transfer id takes bytes 0 and 1, the slot bytes 4 to 7. The size 38000 is 0x9470, above
    // 32767, so reading it as a signed 16-bit number would make it negative.
    expectBytes<UploadStart>("FTSD", {7, 5, 38000},
                             {0x00, 0x07, 0xff, 0xff, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x94, 0x70, 0x03, 0x00, 0x00, 0x00},
                             encodeUploadStart, decodeUploadStart);
    expectBytes<ChunkRequest>("FTCD", {7, 1396, 20}, {0x00, 0x07, 0, 0, 0, 0, 0x05, 0x74, 0x00, 0x14, 0, 0},
                              encodeChunkRequest, decodeChunkRequest);
    // Bytes 2 and 3 hold the length of the body, 8 here, and the body starts at byte 4.
    expectBytes<TransferData>("FTDa", {7, {0x08, 0x00, 0x07, 0x00, 0x01, 0x00, 0x00, 0x00}},
                              {0x00, 0x07, 0x00, 0x08, 0x08, 0x00, 0x07, 0x00, 0x01, 0x00, 0x00, 0x00},
                              encodeTransferData, decodeTransferData);
    expectBytes<TransferError>("FTDE", {7, kTransferTryAgain}, {0x00, 0x07, 0x01, 0x00}, encodeTransferError,
                               decodeTransferError);
    expectBytes<DownloadStart>("FTSU", {8, 12}, {0x00, 0x08, 0xff, 0xff, 0x00, 0x00, 0x00, 0x0c, 0x03, 0xfe, 0x00, 0x00},
                               encodeDownloadStart, decodeDownloadStart);
    // The slot is a single byte at offset 2 here, while the download request above gives it four.
    expectBytes<DataAck>("FTUA", {8, 12}, {0x00, 0x08, 0x0c, 0x00}, encodeDataAck, decodeDataAck);

    const Bytes idOnly = {0x01, 0x02, 0x00, 0x00};
    // Done and abort share one layout, so only the command's name tells them apart. The two bytes
    // of 0x0102 differ, so an id in the wrong byte order would show.
    EXPECT_EQ(encodeTransferDone(0x0102), idOnly);
    EXPECT_EQ(encodeTransferAbort(0x0102), idOnly);
    EXPECT_EQ(decodeTransferDone(idOnly), 0x0102);
    EXPECT_EQ(decodeTransferAbort(idOnly), 0x0102);
    EXPECT_FALSE(decodeTransferDone(Payload(idOnly).first(1)));

    // A body longer than the payload holds is refused.
    EXPECT_FALSE(decodeTransferData(Bytes{0x00, 0x07, 0x00, 0x09, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// The 212 bytes are a two-byte id, 64 for the name from offset 2, 128 for the description from
// offset 66, and 18 zeros from 194. Each text field keeps its last byte for a closing zero, so the
// name holds at most 63 bytes and the description 127.
TEST(AtemMacroCommands, TheDescriptionHoldsTheNameAndDescriptionCutToTheirFields) {
    const Bytes bytes = encodeUploadDescription({7, "Interview", "two boxes"});
    ASSERT_EQ(bytes.size(), 212u);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[1], 0x07);
    EXPECT_EQ(std::string(bytes.begin() + 2, bytes.begin() + 11), "Interview");
    EXPECT_EQ(bytes[11], 0);
    EXPECT_EQ(std::string(bytes.begin() + 66, bytes.begin() + 75), "two boxes");
    for (std::size_t i = 194; i < 212; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(decodeUploadDescription(bytes), (UploadDescription{7, "Interview", "two boxes"}));

    // 62 bytes and a two-byte character: the character does not fit in 63 and is left out.
    const std::string name = std::string(62, 'n') + "\xc3\xa9";
    const std::string description(200, 'd');
    const auto cut = decodeUploadDescription(encodeUploadDescription({1, name, description}));
    ASSERT_TRUE(cut);
    // Cutting in the middle of the character would leave a lone 0xc3, which is not valid UTF-8.
    EXPECT_EQ(cut->name, std::string(62, 'n'));
    EXPECT_EQ(cut->description, std::string(127, 'd'));
    EXPECT_FALSE(decodeUploadDescription(Payload(bytes).first(211)));
}

TEST(AtemMacroCommands, RunStopAndThePoolsSlots) {
    expectBytes<MacroActionCommand>("MAct run", {5, MacroAction::Run}, {0x00, 0x05, 0x00, 0x00}, encodeMacroAction,
                                    decodeMacroAction);
    // Stop names no slot, so the index goes out as 0xffff.
    expectBytes<MacroActionCommand>("MAct stop", {kNoMacro, MacroAction::Stop}, {0xff, 0xff, 0x01, 0x00},
                                    encodeMacroAction, decodeMacroAction);
    expectBytes<MacroActionCommand>("MAct delete", {99, MacroAction::Delete}, {0x00, 0x63, 0x05, 0x00},
                                    encodeMacroAction, decodeMacroAction);
    expectBytes<MacroRunStatus>("MRPr running", {true, false, false, 5}, {0x01, 0x00, 0x00, 0x05},
                                encodeMacroRunStatus, decodeMacroRunStatus);
    // Running and waiting are bits 1 and 2 of the first byte, together 0x03; looping has a byte of
    // its own.
    expectBytes<MacroRunStatus>("MRPr waiting, looped", {true, true, true, 5}, {0x03, 0x01, 0x00, 0x05},
                                encodeMacroRunStatus, decodeMacroRunStatus);
    // The two lengths, 5 and 2, come before both texts, which follow without closing zeros. That
    // makes 8 + 7 = 15 bytes, filled up to 16.
    expectBytes<MacroProperties>("MPrp", {12, true, false, "Slide", "ab"},
                                 {0x00, 0x0c, 0x01, 0x00, 0x00, 0x05, 0x00, 0x02, 'S', 'l', 'i', 'd', 'e', 'a', 'b', 0x00},
                                 encodeMacroProperties, decodeMacroProperties);
    expectBytes<MacroProperties>("MPrp of an empty slot", {3, false, false, "", ""},
                                 {0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, encodeMacroProperties,
                                 decodeMacroProperties);
    // The mask comes first and says that only the name changes; the description still has its
    // length field, set to 0. The 12 bytes are a multiple of four already, so none are added.
    expectBytes<MacroPropertiesChange>("CMPr", {kMacroNameMask, 4, "Wide", ""},
                                       {0x01, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00, 0x00, 'W', 'i', 'd', 'e'},
                                       encodeMacroPropertiesChange, decodeMacroPropertiesChange);
    // Texts that reach past the payload are refused.
    EXPECT_FALSE(decodeMacroProperties(Bytes{0x00, 0x0c, 0x01, 0x00, 0x00, 0x05, 0x00, 0x02, 'S', 'l'}));

    EXPECT_EQ(encodeMacroPoolSize(100), (Bytes{100, 0, 0, 0}));
    EXPECT_EQ(decodeMacroPoolSize(Bytes{100, 0, 0, 0}), 100);
    EXPECT_EQ(encodeVideoMode(12), (Bytes{12, 0, 0, 0}));
    EXPECT_EQ(decodeVideoMode(Bytes{13, 0, 0, 0}), 13);
    EXPECT_FALSE(decodeVideoMode(Bytes{}));
    EXPECT_FALSE(decodeMacroPoolSize(Bytes{}));
}

// The mode number is the index into the table: 28 modes, 0 to 27. The fractional rates are exact
// fractions, 30000/1001 for 29.97, because a rounded decimal would drift against the frame count.
TEST(AtemMacroCommands, EveryVideoModesFrameRate) {
    const FrameRate r2398{24000, 1001}, r2997{30000, 1001}, r5994{60000, 1001};
    // Interlaced modes count frames, half their field rate.
    const FrameRate expected[] = {r2997, {25, 1}, r2997, {25, 1}, {50, 1}, r5994, {25, 1}, r2997,
                                  r2398, {24, 1}, {25, 1}, r2997, {50, 1}, r5994,            //
                                  r2398, {24, 1}, {25, 1}, r2997, {50, 1}, r5994,            //
                                  r2398, {24, 1}, {25, 1}, r2997, {50, 1}, r5994, {30, 1}, {60, 1}};
    for (int mode = 0; mode < 28; ++mode) EXPECT_EQ(videoModeFrameRate(mode), expected[mode]) << mode;
    // Numbers just outside the table on either side give no rate.
    EXPECT_FALSE(videoModeFrameRate(28));
    EXPECT_FALSE(videoModeFrameRate(-1));
}

// A chunk size is first rounded down to a multiple of 8, then filled with whole ops. For 1396 that
// is 1392, which 69 pairs of 20 bytes and one move of 12 fill exactly. For 30 it is 24, which
// holds one pair, as the next move would need 32. For 16 a move and a sleep no longer fit
// together, so each op goes alone.
TEST(AtemMacroCommands, AMacroIsCutIntoChunksBetweenItsOps) {
    // 12-byte moves and 8-byte sleeps: 20 bytes a frame.
    MacroOps ops;
    for (int i = 0; i < 100; ++i) {
        // Every move has a different value, so chunks lost or out of order show when they are
        // joined again.
        ops.push_back({MacroOpKind::BoxX, 0, 0, i});
        ops.push_back({MacroOpKind::Sleep, 0, 0, 1});
    }
    const Bytes macro = encodeMacro(Generation::From8, ops);
    struct Case {
        int chunkSize;
        std::size_t chunks;
        std::size_t firstBody;
    };
    const Case cases[] = {{1396, 2, 1392}, {2000, 1, 2000}, {30, 100, 20}, {16, 200, 12}};
    for (const Case& c : cases) {
        const auto chunks = macroChunks(macro, c.chunkSize);
        ASSERT_TRUE(chunks) << c.chunkSize << ": " << chunks.error();
        ASSERT_EQ(chunks->size(), c.chunks) << c.chunkSize;
        EXPECT_EQ(chunks->front().size(), c.firstBody) << c.chunkSize;
        Bytes joined;
        for (const Bytes& body : *chunks) {
            EXPECT_LE(body.size(), std::size_t(c.chunkSize) / 8 * 8) << c.chunkSize;
            // Decoding each body alone succeeds only if no op runs across a cut.
            EXPECT_TRUE(decodeMacro(Generation::From8, body)) << "a body is whole ops, " << c.chunkSize;
            joined.insert(joined.end(), body.begin(), body.end());
        }
        // The bodies must add up to the macro with nothing lost, repeated or filled in.
        EXPECT_EQ(joined, macro) << c.chunkSize;
    }
    // 11 rounds down to 8, less than the 12 bytes of a move; the message names the size as asked
    // for.
    const auto small = macroChunks(macro, 11);
    ASSERT_FALSE(small);
    EXPECT_EQ(small.error(), "The switcher asks for chunks of 11 bytes, too small for one op");
    // Without its last two bytes the macro ends inside an op, so there is no valid place to cut
    // and the whole is refused.
    EXPECT_FALSE(macroChunks(Bytes(macro.begin(), macro.end() - 2), 1396));
    // An empty macro is no error; it simply gives no chunks.
    EXPECT_TRUE(macroChunks(Bytes{}, 1396)->empty());
}

}  // namespace
