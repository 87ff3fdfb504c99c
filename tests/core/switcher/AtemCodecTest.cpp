// The datagram header, command blocks and command payloads, byte for byte for both
// protocol generations, and malformed input read without harm.

#include <gtest/gtest.h>

#include "core/switcher/AtemCommands.h"
#include "core/switcher/SourceAvailability.h"
#include "core/switcher/AtemIds.h"
#include "core/switcher/AtemPacket.h"
#include "core/switcher/SwitcherModel.h"
#include "core/switcher/Tally.h"

namespace {

using namespace orvane::switcher;

// Box 2 on SuperSource 1: input 3010 at (-1200, 450), size 500, cropped 100/200/300/400.
SuperSourceBox sampleBox() { return SuperSourceBox{2, true, 3010, -1200, 450, 500, 100, 400, 200, 300}; }

// The header is 12 bytes, big-endian. The first word packs the flags into its top five bits and
// the whole datagram's length into the other eleven: 0x88 holds reliable and ack, 0x14 is 12
// header bytes plus 8 of body. Bytes 8 and 9 stay zero and belong to no field of Header.
TEST(AtemHeader, WritesAndReadsEveryField) {
    Header h{kFlagReliable | kFlagAck, 0, 0x8001, 5, 0x1234, 7};
    const Bytes body = {1, 2, 3, 4, 5, 6, 7, 8};
    const Bytes d = makeDatagram(h, body);
    const Bytes expectedHead = {0x88, 0x14, 0x80, 0x01, 0x00, 0x05, 0x12, 0x34, 0x00, 0x00, 0x00, 0x07};
    ASSERT_EQ(d.size(), 20u);
    EXPECT_EQ(Bytes(d.begin(), d.begin() + 12), expectedHead);
    const auto back = readHeader(d);
    ASSERT_TRUE(back);
    // The header went in with length 0, because makeDatagram works the length out from the body.
    // Only the copy read back carries 20, so the expected value is adjusted before the comparison.
    h.length = 20;
    EXPECT_EQ(*back, h);
}

// A body of 1400 bytes makes a length of 1412, or 0x584, which needs more than one byte. Its high
// part, 5, shares byte 0 with the flag bits 0x50, so the byte is 0x55. Neither may spill into the
// other.
TEST(AtemHeader, LengthUsesElevenBitsBesideTheFlags) {
    const Bytes body(1400, 0);
    const Bytes d = makeDatagram(Header{kFlagHello | kFlagRetransmitRequest, 0, 1, 0, 0, 0}, body);
    EXPECT_EQ(d[0], 0x50 | (1412 >> 8));
    const auto back = readHeader(d);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->length, 1412);
    EXPECT_EQ(back->flags, kFlagHello | kFlagRetransmitRequest);
    // One body byte past the limit yields an empty datagram rather than a truncated one, so a
    // caller has to check for empty before sending.
    EXPECT_TRUE(makeDatagram(Header{}, Bytes(kMaxDatagram - kHeaderSize + 1, 0)).empty());
}

TEST(AtemHeader, RefusesMalformedDatagrams) {
    Bytes good = makeDatagram(Header{kFlagReliable, 0, 1, 0, 0, 1}, Bytes(8, 0));
    struct Case {
        const char* name;
        Bytes datagram;
    };
    Bytes longer = good;
    longer.push_back(0);  // one byte more than the length field says
    Bytes shorter = good;
    shorter.pop_back();
    Bytes oversized(kMaxDatagram + 1, 0);
    // The first two bytes carry the real size, so that a mismatch between length field and size is
    // not what refuses this one; the limit itself is.
    oversized[0] = static_cast<std::uint8_t>((kMaxDatagram + 1) >> 8);
    oversized[1] = static_cast<std::uint8_t>((kMaxDatagram + 1) & 0xff);
    const Case cases[] = {
        {"empty", {}},
        {"shorter than a header", Bytes(11, 0)},
        {"more bytes than the length says", longer},
        {"fewer bytes than the length says", shorter},
        {"past the datagram limit", oversized},
    };
    for (const Case& c : cases) EXPECT_FALSE(readHeader(c.datagram)) << c.name;
    // The untouched datagram is accepted, which shows that the single byte added or removed above
    // is what made the other two fail.
    EXPECT_TRUE(readHeader(good));
}

// A block is a big-endian length that counts its own 8-byte header, two bytes that are skipped, a
// four-letter name and the payload. Reading keeps the blocks before a bad one and gives up on the
// rest, since without a believable length there is no telling where the next block starts.
TEST(AtemCommandBlocks, ReadsBlocksBackToBackAndStopsAtABadOne) {
    Bytes body;
    ASSERT_TRUE(appendCommand(body, "_ver", encodeVersion({2, 30})));
    ASSERT_TRUE(appendCommand(body, "InCm", Bytes{}));
    struct Case {
        const char* name;
        Bytes tail;
        std::size_t blocks;
    };
    // Each tail follows two good blocks. Length 4 is less than the header, and length 0 would
    // leave a reader standing on the same spot for ever. Length 0x20 claims 32 bytes where 11
    // remain. Length 0x0a is 8 of header plus 2 of payload, so that one counts as a third block.
    const Case cases[] = {
        {"clean end", {}, 2},
        {"a few stray bytes", {0, 1, 2}, 2},
        {"a block shorter than its header", {0x00, 0x04, 0, 0, 'A', 'B', 'C', 'D', 0, 0, 0, 0}, 2},
        {"a zero length", {0x00, 0x00, 0, 0, 'A', 'B', 'C', 'D'}, 2},
        {"a block past the end", {0x00, 0x20, 0, 0, 'S', 'S', 'B', 'P', 1, 2, 3}, 2},
        {"one more good block", {0x00, 0x0a, 0, 0, 'A', 'B', 'C', 'D', 9, 9}, 3},
    };
    for (const Case& c : cases) {
        Bytes all = body;
        all.insert(all.end(), c.tail.begin(), c.tail.end());
        const auto blocks = readCommands(all);
        ASSERT_EQ(blocks.size(), c.blocks) << c.name;
        EXPECT_EQ(blocks[0].name, "_ver");
        EXPECT_EQ(blocks[0].payload.size(), 4u);
        EXPECT_EQ(blocks[1].name, "InCm");
        EXPECT_TRUE(blocks[1].payload.empty());
    }
    // A block that would take a datagram past its limit is refused whole.
    Bytes full(kMaxDatagram - kHeaderSize - 10, 0);
    // There is room for 10 more bytes and the block needs 8 + 24 = 32. The size is noted first
    // because a refused append must leave the body exactly as it was, with no half-written header
    // at its end.
    const std::size_t before = full.size();
    EXPECT_FALSE(appendCommand(full, "CSBP", Bytes(24, 0)));
    EXPECT_EQ(full.size(), before);
}

// The generations differ in where the SuperSource index goes. From 8.0 it comes before the box
// number, and a padding byte after the enabled flag keeps the 16-bit fields on even offsets.
// Before 8.0 there is no index at all. A change has the same fields behind a 16-bit mask, where
// 0x03FF means all ten. The crop sides are reordered too: the struct lists 100, 400, 200, 300 and
// the wire carries 100, 200, 300, 400.
TEST(AtemBoxCommands, BytesForBothGenerations) {
    struct Case {
        const char* name;
        Generation generation;
        bool change;  // CSBP (client to switcher) rather than SSBP
        Bytes bytes;
    };
    const Case cases[] = {
        {"SSBP before 8.0", Generation::Before8, false,
         {0x02, 0x01, 0x0B, 0xC2, 0xFB, 0x50, 0x01, 0xC2, 0x01, 0xF4, 0x01, 0x00, 0x00, 0x64, 0x00, 0xC8, 0x01,
          0x2C, 0x01, 0x90}},
        {"SSBP from 8.0", Generation::From8, false,
         {0x01, 0x02, 0x01, 0x00, 0x0B, 0xC2, 0xFB, 0x50, 0x01, 0xC2, 0x01, 0xF4, 0x01, 0x00, 0x00, 0x64, 0x00,
          0xC8, 0x01, 0x2C, 0x01, 0x90, 0x00, 0x00}},
        {"CSBP before 8.0", Generation::Before8, true,
         {0x03, 0xFF, 0x02, 0x01, 0x0B, 0xC2, 0xFB, 0x50, 0x01, 0xC2, 0x01, 0xF4, 0x01, 0x00, 0x00, 0x64, 0x00,
          0xC8, 0x01, 0x2C, 0x01, 0x90, 0x00, 0x00}},
        {"CSBP from 8.0", Generation::From8, true,
         {0x03, 0xFF, 0x01, 0x02, 0x01, 0x00, 0x0B, 0xC2, 0xFB, 0x50, 0x01, 0xC2, 0x01, 0xF4, 0x01, 0x00, 0x00,
          0x64, 0x00, 0xC8, 0x01, 0x2C, 0x01, 0x90}},
    };
    for (const Case& c : cases) {
        // The older layout has nowhere to put a SuperSource index, so it can only round-trip 0.
        // Index 1 is used from 8.0 to show that the byte is really written and read.
        const int ss = c.generation == Generation::From8 ? 1 : 0;
        if (c.change) {
            const BoxChange change{mask::kAll, ss, true, sampleBox()};
            EXPECT_EQ(encodeBoxChange(c.generation, change), c.bytes) << c.name;
            EXPECT_EQ(decodeBoxChange(c.bytes, c.generation), change) << c.name;
            // A payload one byte short is refused even where, as in CSBP before 8.0, the bytes at
            // the end are only padding. The decoder wants the full size of the layout.
            EXPECT_FALSE(decodeBoxChange(Payload(c.bytes).first(c.bytes.size() - 1), c.generation)) << c.name;
        } else {
            const BoxParams params{ss, true, sampleBox()};
            EXPECT_EQ(encodeBoxParams(c.generation, params), c.bytes) << c.name;
            EXPECT_EQ(decodeBoxParams(c.bytes, c.generation), params) << c.name;
            EXPECT_FALSE(decodeBoxParams(Payload(c.bytes).first(c.bytes.size() - 1), c.generation)) << c.name;
        }
    }
}

// Values beyond a range are pulled to its nearest end and the box is still accepted. Position is
// signed, so -32000 becomes -2700. Crop is unsigned: 60000 read as signed would be negative, yet
// it has to end at the upper limit, 18000 for the top and 32000 for the left.
TEST(AtemBoxCommands, ReportedBoxesStayInTheSwitcherRanges) {
    Bytes p = encodeBoxParams(Generation::Before8, BoxParams{0, true, sampleBox()});
    putU16(p, 4, 32000);   // x
    putU16(p, 6, -32000);  // y
    putU16(p, 8, 5);       // size
    putU16(p, 12, 60000);  // crop top
    putU16(p, 16, 60000);  // crop left
    const auto read = decodeBoxParams(p, Generation::Before8);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->box.x, 4800);
    EXPECT_EQ(read->box.y, -2700);
    EXPECT_EQ(read->box.size, 70);
    EXPECT_EQ(read->box.cropTop, 18000);
    EXPECT_EQ(read->box.cropLeft, 32000);
    p[10] = 0;  // not cropped: the switcher keeps the crop values, they do not show
    const auto uncropped = decodeBoxParams(p, Generation::Before8);
    EXPECT_FALSE(uncropped->cropped);
    EXPECT_EQ(uncropped->box.cropTop, 18000);
    // shownBox is the view to compare or display: with the crop off it reports all four sides as
    // zero, while the decoded box still holds 18000 at the top. Everything else, such as the size,
    // passes through unchanged.
    const SuperSourceBox shown = shownBox(*uncropped);
    EXPECT_EQ(shown.cropTop + shown.cropBottom + shown.cropLeft + shown.cropRight, 0);
    EXPECT_EQ(shown.size, 70);
}

TEST(AtemBoxCommands, OnlyMaskedFieldsApplyAndTheCropIsKeptWhileOff) {
    const SuperSourceBox from{1, true, 1, 0, 0, 500, 0, 0, 0, 0};
    const SuperSourceBox to{1, false, 7, 100, -200, 300, 10, 20, 30, 40};
    struct Case {
        const char* name;
        std::uint16_t mask;
        SuperSourceBox expected;
    };
    // The change always carries the complete target box, with every field different from the start
    // except the box number. A field that leaks through without its mask bit therefore shows up as
    // a wrong value.
    const Case cases[] = {
        {"nothing", 0, from},
        {"enabled", mask::kEnabled, {1, false, 1, 0, 0, 500, 0, 0, 0, 0}},
        {"source", mask::kSource, {1, true, 7, 0, 0, 500, 0, 0, 0, 0}},
        {"x and y", mask::kX | mask::kY, {1, true, 1, 100, -200, 500, 0, 0, 0, 0}},
        {"size", mask::kSize, {1, true, 1, 0, 0, 300, 0, 0, 0, 0}},
        {"top and left", mask::kTop | mask::kLeft, {1, true, 1, 0, 0, 500, 10, 0, 0, 40}},
        {"bottom and right", mask::kBottom | mask::kRight, {1, true, 1, 0, 0, 500, 0, 20, 30, 0}},
        {"everything", mask::kAll, to},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(applyChange(BoxParams{0, true, from}, BoxChange{c.mask, 0, true, to}).box, c.expected) << c.name;
    }
    // Uncropping hides the crop but keeps its values, whatever the crop fields say; cropping
    // again shows them.
    const BoxParams off = applyChange(BoxParams{0, true, to}, BoxChange{mask::kCropped, 0, false, from});
    // The change came with a left crop of 0, but its mask names only the crop switch, so the
    // stored 40 survives. shownBox hides it until the switch goes on again.
    EXPECT_FALSE(off.cropped);
    EXPECT_EQ(off.box.cropLeft, 40);
    EXPECT_EQ(shownBox(off).cropLeft, 0);
    EXPECT_EQ(shownBox(applyChange(off, BoxChange{mask::kCropped, 0, true, from})), to);
}

// changeMask gets two boxes as shown and no crop switch, so it takes any non-zero side to mean
// that the crop is on. When the crop goes from off to on, all four sides are sent, even those that
// look unchanged at 0: the switcher may still hold older hidden values for them, and these would
// appear with the switch.
TEST(AtemBoxCommands, TurningTheCropOnCarriesAllFourSides) {
    const SuperSourceBox plain{1, true, 1, 0, 0, 500, 0, 0, 0, 0};
    constexpr std::uint16_t kAllSides = mask::kTop | mask::kBottom | mask::kLeft | mask::kRight;
    struct Case {
        const char* name;
        SuperSourceBox from;
        SuperSourceBox to;
        std::uint16_t mask;
    };
    // Once the crop is on, only the side that moved is sent, as with the top going from 0 to 50
    // beside a left of 900. Turning the crop off sends the switch and the side that changed, here
    // the left from 900 to 0.
    const Case cases[] = {
        {"everything", plain, {1, false, 7, 100, -200, 300, 10, 20, 30, 40}, mask::kAll},
        {"same box", plain, plain, 0},
        {"x only", plain, {1, true, 1, 5, 0, 500, 0, 0, 0, 0}, mask::kX},
        {"crop on at one side", plain, {1, true, 1, 0, 0, 500, 0, 0, 0, 900}, mask::kCropped | kAllSides},
        {"one side of a crop that is on", {1, true, 1, 0, 0, 500, 0, 0, 0, 900}, {1, true, 1, 0, 0, 500, 50, 0, 0, 900},
         mask::kTop},
        {"crop off", {1, true, 1, 0, 0, 500, 0, 0, 0, 900}, plain, mask::kCropped | mask::kLeft},
    };
    for (const Case& c : cases) EXPECT_EQ(changeMask(c.from, c.to), c.mask) << c.name;
}

TEST(AtemStateCommands, ReadsVersionProductTopologyConfigAndInputs) {
    // Major and minor are 16-bit big-endian numbers. The generation changes between 2.27 and 2.28,
    // and a higher major number counts as the newer one whatever its minor.
    EXPECT_EQ(decodeVersion(Bytes{0, 2, 0, 30}), (Version{2, 30}));
    EXPECT_FALSE(decodeVersion(Bytes{0, 2, 0}));
    EXPECT_EQ(generationOf({2, 27}), Generation::Before8);
    EXPECT_EQ(generationOf({2, 28}), Generation::From8);
    EXPECT_EQ(generationOf({3, 0}), Generation::From8);

    EXPECT_EQ(decodeProductName(encodeProductName("ATEM Sim 4 M/E")), "ATEM Sim 4 M/E");
    EXPECT_EQ(decodeProductName(Bytes(50, 'A')), std::string(40, 'A'));  // no NUL: 40 bytes at most
    // Bytes that are not valid UTF-8 and control characters each become a question mark, while the
    // complete two-byte é is kept. The sequence E2 82 is cut off by the NUL, so its two bytes give
    // two marks, after the one for 0x01.
    EXPECT_EQ(decodeProductName(Bytes{'A', 0xff, 0xc3, 0xa9, 0x01, 0xe2, 0x82, 0}), "A?\xc3\xa9"
                                                                                       "???");
    EXPECT_FALSE(decodeProductName(Bytes{}));

    struct TopCase {
        Version version;
        std::size_t at;
    };
    // The SuperSource count sits at byte 10 up to 2.29 and at byte 11 from 2.30. Filling the
    // payload with 9 makes a read from the wrong offset return 9 instead of 2. The M/E count is at
    // byte 0 in each of these versions, so its decoder takes no version.
    for (const TopCase& c : {TopCase{{2, 27}, 10}, TopCase{{2, 29}, 10}, TopCase{{2, 30}, 11}}) {
        Bytes p(12, 9);
        p[c.at] = 2;
        EXPECT_EQ(decodeTopologySuperSources(p, c.version), 2) << c.version.minor;
        EXPECT_EQ(decodeTopologySuperSources(encodeTopology(c.version, 3), c.version), 3) << c.version.minor;
        // A payload of this length ends just before the count, the longest that must still be
        // refused.
        EXPECT_FALSE(decodeTopologySuperSources(Bytes(c.at, 0), c.version)) << c.version.minor;
        EXPECT_EQ(decodeTopologyMixEffects(p), 9) << c.version.minor;
        EXPECT_EQ(decodeTopologyMixEffects(encodeTopology(c.version, 3, 4)), 4) << c.version.minor;
    }
    EXPECT_FALSE(decodeTopologyMixEffects(Bytes{}));

    // Before 8.0 the box count is byte 0 and the SuperSource is taken to be 0. From 8.0 byte 0 is
    // the index and the count moves to byte 2, so two bytes are not enough.
    EXPECT_EQ(decodeSuperSourceConfig(Bytes{4}, Generation::Before8), (std::pair{0, 4}));
    EXPECT_EQ(decodeSuperSourceConfig(Bytes{1, 0, 4, 0}, Generation::From8), (std::pair{1, 4}));
    EXPECT_FALSE(decodeSuperSourceConfig(Bytes{1, 0}, Generation::From8));

    // The id takes bytes 0 and 1, the long name 20 bytes from 2, the short name 4 bytes from 22,
    // and the availability is byte 34. The names end at byte 26, so 25 bytes are refused, while 26
    // are accepted with the availability left unset. Unset must not be read as not allowed.
    const InputProperties input{3010, "Media Player 1", "MP1", 0x0f};
    const Bytes p = encodeInputProperties(input);
    EXPECT_EQ(p[0], 0x0B);
    EXPECT_EQ(p[1], 0xC2);
    EXPECT_EQ(p[2], 'M');
    EXPECT_EQ(p[22], 'M');
    EXPECT_EQ(p[34], 0x0f);
    EXPECT_EQ(decodeInputProperties(p), input);
    EXPECT_FALSE(decodeInputProperties(Payload(p).first(25)));
    Bytes full(26, 'x');  // names that fill their fields without a NUL
    EXPECT_EQ(decodeInputProperties(full)->longName, std::string(20, 'x'));
    EXPECT_EQ(decodeInputProperties(full)->shortName, "xxxx");
    EXPECT_EQ(decodeInputProperties(full)->availability, std::nullopt) << "too short to say";
}

// Byte 34 of an input's properties says where the switcher lets it be shown: bit 2 as
// SuperSource art, bit 3 in a SuperSource box; the other bits say nothing of either.
TEST(AtemInputAvailability, BitsTwoAndThreeOfByte34AndTheSimulatedSwitchersRanges) {
    struct Case {
        const char* name;
        std::uint8_t byte;
        bool art;
        bool box;
    };
    const Case cases[] = {
        {"both", 0x0c, true, true},
        {"art only", 0x04, true, false},
        {"box only", 0x08, false, true},
        {"auxiliary, multiviewer and keys only", 0x13, false, false},
        {"everything", 0xff, true, true},
    };
    for (const Case& c : cases) {
        Bytes p(36, 0);
        p[1] = 7;
        p[34] = c.byte;
        const auto input = decodeInputProperties(p);
        ASSERT_TRUE(input && input->availability) << c.name;
        EXPECT_EQ(allowedAsSuperSourceArt(*input->availability), c.art) << c.name;
        EXPECT_EQ(allowedInSuperSourceBox(*input->availability), c.box) << c.name;
    }
    // The simulated switcher derives availability from the source id alone. The ids 6000 and 6001
    // are refused, which keeps a SuperSource out of a SuperSource's boxes, and so is -1, which is
    // no source at all.
    for (const int allowed : {0, 1, 8, 40, 1000, 2001, 2002, 3010, 3011, 3021}) {
        EXPECT_TRUE(allowedInSuperSourceBox(switcherAvailability(allowed))) << allowed;
        EXPECT_TRUE(allowedAsSuperSourceArt(switcherAvailability(allowed))) << allowed;
    }
    for (const int refused : {6000, 6001, 7001, 7002, 8001, 9001, 10010, 10011, 10020, 4010, 5010, -1}) {
        EXPECT_FALSE(allowedInSuperSourceBox(switcherAvailability(refused))) << refused;
        EXPECT_FALSE(allowedAsSuperSourceArt(switcherAvailability(refused))) << refused;
    }
}

// Program, preview and the client's cuts share one layout: M/E at byte 0, source at 2.
TEST(AtemMixEffectCommands, ProgramAndPreviewInputsByteForByte) {
    struct Case {
        const char* name;
        Bytes payload;
        std::optional<MixEffectSource> input;
    };
    // The M/E is byte 0 alone: with 0xff in byte 1, a 16-bit read would give 0x03ff instead of 3.
    // Extra bytes at the end are ignored, and fewer than four are refused.
    const Case cases[] = {
        {"SuperSource on M/E 1", {0x01, 0x00, 0x17, 0x70}, MixEffectSource{1, 6000}},
        {"camera 1 on M/E 0", {0x00, 0x00, 0x00, 0x01}, MixEffectSource{0, 1}},
        {"byte 1 is padding", {0x03, 0xff, 0x27, 0x1a}, MixEffectSource{3, 10010}},
        {"longer payload", {0x00, 0x00, 0x03, 0xe8, 0x00, 0x00}, MixEffectSource{0, 1000}},
        {"too short", {0x00, 0x00, 0x17}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeMixEffectSource(c.payload), c.input) << c.name;
    EXPECT_EQ(encodeMixEffectSource({1, 6000}), (Bytes{0x01, 0x00, 0x17, 0x70}));
    EXPECT_EQ(encodeMixEffectSource({0, 6001}), (Bytes{0x00, 0x00, 0x17, 0x71}));
}

TEST(AtemMixEffectCommands, TallyBySourceByteForByte) {
    struct Case {
        const char* name;
        Bytes payload;
        std::optional<std::vector<SourceTally>> tally;
    };
    // A 16-bit count is followed by entries of three bytes: the source, then a flag byte with
    // program in bit 0 and preview in bit 1. Entries are packed, so every second source starts on
    // an odd offset. A count of 0 is a valid empty tally, whereas a count of 2 with one entry
    // present refuses the whole payload.
    const Case cases[] = {
        {"three sources",
         {0x00, 0x03, 0x00, 0x01, 0x01, 0x00, 0x02, 0x02, 0x17, 0x70, 0x03, 0x00},
         std::vector<SourceTally>{{1, true, false}, {2, false, true}, {6000, true, true}}},
        {"off, and bits beyond the two ignored", {0x00, 0x02, 0x00, 0x05, 0x00, 0x17, 0x71, 0xfc},
         std::vector<SourceTally>{{5, false, false}, {6001, false, false}}},
        {"none", {0x00, 0x00}, std::vector<SourceTally>{}},
        {"count beyond the entries", {0x00, 0x02, 0x00, 0x01, 0x01}, std::nullopt},
        {"no count", {0x00}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeTallyBySource(c.payload), c.tally) << c.name;

    const std::vector<SourceTally> tally{{1, true, false}, {6000, false, true}};
    EXPECT_EQ(encodeTallyBySource(tally), (Bytes{0x00, 0x02, 0x00, 0x01, 0x01, 0x17, 0x70, 0x02}));
    const std::vector<SourceTally> one{{3, true, true}};
    // The encoder pads to a multiple of four: 2 + 3 = 5 bytes become 8. Two entries come to
    // exactly 8 and get no padding. The decoder goes by the count and does not mistake padding for
    // entries.
    EXPECT_EQ(encodeTallyBySource(one), (Bytes{0x00, 0x01, 0x00, 0x03, 0x03, 0x00, 0x00, 0x00}));  // padded
}

// apply returns whether the model changed, so a repeated, malformed or out-of-range command gives
// false and leaves the state alone.
TEST(AtemMixEffectCommands, TheModelKeepsProgramPreviewAndTallyPerMixEffect) {
    SwitcherModel model;
    const auto apply = [&](std::string_view name, const Bytes& payload) { return model.apply({name, payload}); };
    EXPECT_EQ(model.mixEffects(), 0);
    // The version has to come before the topology, because it decides where the SuperSource count
    // is read. This is 2.30, hence byte 11 below.
    apply("_ver", {0x00, 0x02, 0x00, 0x1e});
    Bytes top(24, 0);
    top[0] = 2;  // M/Es
    top[11] = 1;
    EXPECT_TRUE(apply("_top", top));
    EXPECT_EQ(model.mixEffects(), 2);

    EXPECT_TRUE(apply("PrgI", {0x01, 0x00, 0x17, 0x70}));
    EXPECT_FALSE(apply("PrgI", {0x01, 0x00, 0x17, 0x70})) << "the same input again changes nothing";
    EXPECT_TRUE(apply("PrvI", {0x00, 0x00, 0x00, 0x00})) << "black is an input like any other";
    EXPECT_FALSE(apply("PrgI", {0x02, 0x00, 0x00, 0x01})) << "M/E 2 of two";
    EXPECT_FALSE(apply("PrvI", {0x00, 0x00})) << "too short";
    EXPECT_EQ(model.program(1), 6000);
    EXPECT_EQ(model.preview(0), 0);
    // Nothing has been reported for program on M/E 0, so it is empty, unlike preview 0 above,
    // which holds the real source 0. M/E 2 does not exist and also reads as empty.
    EXPECT_FALSE(model.program(0));
    EXPECT_FALSE(model.program(2));

    EXPECT_TRUE(apply("TlSr", {0x00, 0x01, 0x17, 0x70, 0x01, 0x00}));
    EXPECT_EQ(model.tally(), (std::vector<SourceTally>{{6000, true, false}}));
    EXPECT_FALSE(apply("TlSr", {0x00, 0x02, 0x17, 0x70, 0x01})) << "a malformed tally keeps the last one";
    EXPECT_EQ(model.tally().size(), 1u);

    // M/E 1 had 6000 on program until here. A new topology with fewer M/Es must drop that state,
    // or a source would go on looking live on an M/E that is gone.
    top[0] = 1;
    apply("_top", top);
    EXPECT_FALSE(model.program(1)) << "an M/E the switcher no longer has";
}

TEST(AtemTally, ASuperSourceOnAnMixEffectPutsItsEnabledBoxesThere) {
    Boxes boxes{};
    // Box i shows source i + 1, and only the last box, with source 4, is disabled. Source 4 can
    // therefore light up only when it is on an M/E directly.
    for (int i = 0; i < 4; ++i) boxes[static_cast<std::size_t>(i)] = SuperSourceBox{i, i != 3, i + 1, 0, 0, 500};
    const std::map<int, Boxes> superSources{{0, boxes}};
    const std::vector<int> sources{1, 2, 3, 4, 5, 6000};
    struct Case {
        const char* name;
        std::vector<MixEffectState> mixEffects;
        std::vector<SourceTally> tally;
    };
    // Each M/E is a program and preview pair, and the results of all M/Es are joined. In the third
    // case source 3 is on no M/E itself and is lit only through SuperSource 6000. Every listed
    // source gets an entry, even with both lights off, so that a receiver can turn lights out.
    const Case cases[] = {
        {"SuperSource on program",
         {{6000, 5}},
         {{1, true, false}, {2, true, false}, {3, true, false}, {4, false, false}, {5, false, true}, {6000, true, false}}},
        {"SuperSource on preview",
         {{5, 6000}},
         {{1, false, true}, {2, false, true}, {3, false, true}, {4, false, false}, {5, true, false}, {6000, false, true}}},
        {"on a second M/E",
         {{1, 2}, {6000, 6000}},
         {{1, true, true}, {2, true, true}, {3, true, true}, {4, false, false}, {5, false, false}, {6000, true, true}}},
        {"nowhere",
         {{4, 5}},
         {{1, false, false}, {2, false, false}, {3, false, false}, {4, true, false}, {5, false, true}, {6000, false, false}}},
    };
    for (const Case& c : cases) EXPECT_EQ(tallyBySource(sources, c.mixEffects, superSources), c.tally) << c.name;
}

// Ids run from 0 to 32767 and then start again. One id is after another when the shorter way round
// leads forward: from 32760 to 5 is 13 steps, so 5 is after, while 32767 is one step behind 0 and
// is not. An id is not after itself, and the distance is counted forward from the first to the
// second, across the wrap.
TEST(AtemIds, FifteenBitArithmeticWraps) {
    EXPECT_EQ(nextId(32766), 32767);
    EXPECT_EQ(nextId(32767), 0);
    EXPECT_TRUE(idAfter(0, 32767));
    EXPECT_TRUE(idAfter(5, 32760));
    EXPECT_FALSE(idAfter(32767, 0));
    EXPECT_FALSE(idAfter(7, 7));
    EXPECT_EQ(idDistance(32767, 1), 2);
}

}  // namespace
