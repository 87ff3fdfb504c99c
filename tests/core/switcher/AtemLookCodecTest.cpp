// The SuperSource's art and border on the wire, byte for byte for both protocol
// generations: reports and changes, their masks, and values out of range brought in.

#include <gtest/gtest.h>

#include "core/switcher/AtemLookCommands.h"

namespace {

using namespace orvane::switcher;
using orvane::geometry::ArtOption;
using orvane::geometry::BorderBevel;

// Fill 3010, key 3011, in front, not pre-multiplied, clip 50.0 %, gain 25.0 %, key inverted.
SuperSourceArt sampleArt() { return SuperSourceArt{3010, 3011, ArtOption::Foreground, false, 500, 250, true}; }

// On, bevel in, widths 4.50 and 16.00, softness 20 and 30, bevel softness 40 at 50,
// hue 200.0, saturation 800, luma 600, light from 359.9 at 45.
SuperSourceBorder sampleBorder() {
    return SuperSourceBorder{true, BorderBevel::In, 450, 1600, 20, 30, 40, 50, 2000, 800, 600, 3599, 45};
}

// Each case is checked in both directions: the value must encode to exactly these bytes, and the
// bytes must decode to the value and encode to themselves again. A field put at the wrong offset
// in both encoder and decoder would survive a plain round trip but not the comparison with the
// bytes.
TEST(AtemLookCommands, BytesForBothGenerations) {
    enum class Kind { ArtParams, BorderParams, ArtChange, BorderChange };
    struct Case {
        const char* name;
        Kind kind;
        Generation generation;
        LookChange expected;  // the masks matter only for changes
        Bytes bytes;
    };
    const SuperSourceArt art = sampleArt();
    const SuperSourceBorder border = sampleBorder();
    // In the older CSSc one four-byte mask holds seven art bits with the thirteen border bits
    // above them. Clip is art bit 4, giving 0x10; hue is border bit 8, which moves up by seven to
    // bit 15, giving 0x8000. All twenty bits make 0x000FFFFF. From 8.0 the art mask is one byte
    // and the border mask two, each in its own command, so hue stays at 0x0100 there.
    const Case cases[] = {
        {"SSrc before 8.0: art and border of SuperSource 0", Kind::ArtParams, Generation::Before8,
         {0, 0, 0, art, border},
         {0x0B, 0xC2, 0x0B, 0xC3, 0x01, 0x00, 0x01, 0xF4, 0x00, 0xFA, 0x01, 0x01, 0x02, 0x00, 0x01, 0xC2,
          0x06, 0x40, 0x14, 0x1E, 0x28, 0x32, 0x07, 0xD0, 0x03, 0x20, 0x02, 0x58, 0x0E, 0x0F, 0x2D, 0x00}},
        {"CSSc before 8.0: clip and hue, the border's bits above the art's", Kind::ArtChange, Generation::Before8,
         {0, lookMask::kClip, lookMask::kHue, art, border},
         {0x00, 0x00, 0x80, 0x10, 0x0B, 0xC2, 0x0B, 0xC3, 0x01, 0x00, 0x01, 0xF4, 0x00, 0xFA, 0x01, 0x01, 0x02, 0x00,
          0x01, 0xC2, 0x06, 0x40, 0x14, 0x1E, 0x28, 0x32, 0x07, 0xD0, 0x03, 0x20, 0x02, 0x58, 0x0E, 0x0F, 0x2D, 0x00}},
        {"CSSc before 8.0: every field", Kind::ArtChange, Generation::Before8,
         {0, lookMask::kArtAll, lookMask::kBorderAll, art, border},
         {0x00, 0x0F, 0xFF, 0xFF, 0x0B, 0xC2, 0x0B, 0xC3, 0x01, 0x00, 0x01, 0xF4, 0x00, 0xFA, 0x01, 0x01, 0x02, 0x00,
          0x01, 0xC2, 0x06, 0x40, 0x14, 0x1E, 0x28, 0x32, 0x07, 0xD0, 0x03, 0x20, 0x02, 0x58, 0x0E, 0x0F, 0x2D, 0x00}},
        {"SSrc from 8.0: art of SuperSource 1", Kind::ArtParams, Generation::From8, {1, 0, 0, art, {}},
         {0x01, 0x00, 0x0B, 0xC2, 0x0B, 0xC3, 0x01, 0x00, 0x01, 0xF4, 0x00, 0xFA, 0x01, 0x00, 0x00, 0x00}},
        {"CSSc from 8.0: clip and invert", Kind::ArtChange, Generation::From8,
         {1, lookMask::kClip | lookMask::kInvertKey, 0, art, {}},
         {0x50, 0x01, 0x0B, 0xC2, 0x0B, 0xC3, 0x01, 0x00, 0x01, 0xF4, 0x00, 0xFA, 0x01, 0x00, 0x00, 0x00}},
        {"SSBd from 8.0: border of SuperSource 1", Kind::BorderParams, Generation::From8, {1, 0, 0, {}, border},
         {0x01, 0x01, 0x02, 0x00, 0x01, 0xC2, 0x06, 0x40, 0x14, 0x1E, 0x28, 0x32,
          0x07, 0xD0, 0x03, 0x20, 0x02, 0x58, 0x0E, 0x0F, 0x2D, 0x00, 0x00, 0x00}},
        {"CSBd from 8.0: hue and light altitude", Kind::BorderChange, Generation::From8,
         {1, 0, lookMask::kHue | lookMask::kLightAltitude, {}, border},
         {0x11, 0x00, 0x01, 0x01, 0x02, 0x00, 0x01, 0xC2, 0x06, 0x40, 0x14, 0x1E,
          0x28, 0x32, 0x07, 0xD0, 0x03, 0x20, 0x02, 0x58, 0x0E, 0x0F, 0x2D, 0x00}},
    };
    for (const Case& c : cases) {
        // One byte short must be refused, even though in these cases the last byte is only a zero
        // after the last field.
        const Payload shorter = Payload(c.bytes).first(c.bytes.size() - 1);
        const LookChange& e = c.expected;
        const bool before8 = c.generation == Generation::Before8;
        switch (c.kind) {
            case Kind::ArtParams: {
                // The border is passed for both generations. From 8.0 the expected 16 bytes have
                // no room for it, so the encoder has to leave it out.
                EXPECT_EQ(encodeArtParams(c.generation, e.superSource, e.art, border), c.bytes) << c.name;
                const auto read = decodeArtParams(c.bytes, c.generation);
                ASSERT_TRUE(read) << c.name;
                // An absent border means that the report did not carry one, which is different
                // from a border with default values. From 8.0 it arrives separately in SSBd.
                const SuperSourceLook look{art, before8 ? std::optional(border) : std::nullopt};
                EXPECT_EQ(*read, (LookParams{e.superSource, look})) << c.name;
                // The encoder needs some border even when none was read; from 8.0 a default one
                // must still give the same bytes.
                const SuperSourceBorder readBorder = read->look.border.value_or(SuperSourceBorder{});
                EXPECT_EQ(encodeArtParams(c.generation, read->superSource, *read->look.art, readBorder), c.bytes) << c.name;
                EXPECT_FALSE(decodeArtParams(shorter, c.generation)) << c.name;
                break;
            }
            case Kind::BorderParams: {
                EXPECT_EQ(encodeBorderParams(e.superSource, e.border), c.bytes) << c.name;
                const auto read = decodeBorderParams(c.bytes);
                ASSERT_TRUE(read) << c.name;
                // SSBd carries no art, so the art must come back absent rather than as a default
                // that could overwrite what is known.
                EXPECT_EQ(*read, (LookParams{e.superSource, {std::nullopt, border}})) << c.name;
                EXPECT_EQ(encodeBorderParams(read->superSource, *read->look.border), c.bytes) << c.name;
                EXPECT_FALSE(decodeBorderParams(shorter)) << c.name;
                break;
            }
            case Kind::ArtChange: {
                EXPECT_EQ(encodeArtChange(c.generation, e), c.bytes) << c.name;
                const auto read = decodeArtChange(c.bytes, c.generation);
                ASSERT_TRUE(read) << c.name;
                // From 8.0 this command has no border part, so the expected border mask is 0 and
                // the border is the default one. Before 8.0 both parts come back in full,
                // including the fields whose mask bits are clear.
                EXPECT_EQ(*read, e) << c.name;
                EXPECT_EQ(encodeArtChange(c.generation, *read), c.bytes) << c.name;
                EXPECT_FALSE(decodeArtChange(shorter, c.generation)) << c.name;
                break;
            }
            case Kind::BorderChange: {
                EXPECT_EQ(encodeBorderChange(e), c.bytes) << c.name;
                const auto read = decodeBorderChange(c.bytes);
                ASSERT_TRUE(read) << c.name;
                // The art half of the change must come back as mask 0 with default art, since CSBd
                // says nothing about it.
                EXPECT_EQ(*read, e) << c.name;
                EXPECT_EQ(encodeBorderChange(*read), c.bytes) << c.name;
                EXPECT_FALSE(decodeBorderChange(shorter)) << c.name;
                break;
            }
        }
    }
}

// Starts from a valid 32-byte report and overwrites single fields at their wire offsets. The
// report must still be accepted, with each bad value brought to a limit instead of the whole
// report being refused.
TEST(AtemLookCommands, ReportedValuesStayInTheSwitcherRanges) {
    Bytes p = encodeArtParams(Generation::Before8, 0, sampleArt(), sampleBorder());
    p[4] = 7;              // option
    putU16(p, 6, 5000);    // clip
    p[12] = 9;             // bevel
    // 60000 does not fit a signed 16-bit number: read as signed it would be -5536 and could not
    // end at the upper limit of 1600.
    putU16(p, 14, 60000);  // outer width
    p[18] = 200;           // outer softness
    // Hue is an angle in tenths of a degree, so 3605 wraps to 5 instead of stopping at a limit.
    putU16(p, 22, 3605);   // hue: round the circle
    // The only value here below its range: it is raised to the lower limit of 10.
    p[30] = 0;             // light altitude
    const auto read = decodeArtParams(p, Generation::Before8);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->look.art->option, ArtOption::Foreground);
    EXPECT_EQ(read->look.art->clip, 1000);
    const SuperSourceBorder& b = *read->look.border;
    EXPECT_EQ(b.bevel, BorderBevel::Out);
    EXPECT_EQ(b.outerWidth, 1600);
    EXPECT_EQ(b.outerSoftness, 100);
    EXPECT_EQ(b.hue, 5);
    EXPECT_EQ(b.lightAltitude, 10);
    // Mask bits the command does not have are not taken.
    Bytes change = encodeBorderChange(LookChange{0, 0, lookMask::kBorderAll, {}, sampleBorder()});
    // All thirteen border bits give 0x1FFF, so the high byte was 0x1F. 0xff sets three bits more,
    // and the decoded mask must drop them.
    change[0] = 0xff;
    EXPECT_EQ(decodeBorderChange(change)->borderMask, lookMask::kBorderAll);
}

// Applying and comparing are tested as inverses: a mask applied to the defaults gives the expected
// value, and comparing that value with the defaults gives the mask back. This works only while the
// samples differ from the defaults in every field; a sample field equal to its default would drop
// out of the computed mask.
TEST(AtemLookCommands, OnlyMaskedFieldsApply) {
    const SuperSourceArt artFrom{};
    const SuperSourceArt artTo = sampleArt();
    struct ArtCase {
        std::uint8_t mask;
        SuperSourceArt expected;
    };
    // The expected values are written out by hand. Where two fields share a row their numbers
    // differ, as with clip 500 and gain 250, so a swap would show.
    const ArtCase artCases[] = {
        {0, artFrom},
        {lookMask::kFillSource, {3010, 0, ArtOption::Background, true, 0, 0, false}},
        {lookMask::kKeySource, {0, 3011, ArtOption::Background, true, 0, 0, false}},
        {lookMask::kOption, {0, 0, ArtOption::Foreground, true, 0, 0, false}},
        {lookMask::kPreMultiplied, {0, 0, ArtOption::Background, false, 0, 0, false}},
        {lookMask::kClip | lookMask::kGain, {0, 0, ArtOption::Background, true, 500, 250, false}},
        {lookMask::kInvertKey, {0, 0, ArtOption::Background, true, 0, 0, true}},
        {lookMask::kArtAll, artTo},
    };
    for (const ArtCase& c : artCases) {
        // The braces turn the one-byte mask into an int, because a std::uint8_t would be printed
        // as a character.
        EXPECT_EQ(applyArtChange(artFrom, c.mask, artTo), c.expected) << int{c.mask};
        EXPECT_EQ(artChangeMask(artFrom, c.expected), c.mask) << int{c.mask};
    }

    const SuperSourceBorder from{};
    const SuperSourceBorder to = sampleBorder();
    // Gives a default border with only the fields changed that the passed lambda sets, so each row
    // below names just what its mask should touch.
    const auto with = [&](auto set) {
        SuperSourceBorder b = from;
        set(b);
        return b;
    };
    struct BorderCase {
        std::uint16_t mask;
        SuperSourceBorder expected;
    };
    const BorderCase borderCases[] = {
        {0, from},
        {lookMask::kEnabled, with([](auto& b) { b.enabled = true; })},
        {lookMask::kBevel, with([](auto& b) { b.bevel = BorderBevel::In; })},
        {lookMask::kOuterWidth | lookMask::kInnerWidth, with([](auto& b) { b.outerWidth = 450; b.innerWidth = 1600; })},
        {lookMask::kOuterSoftness | lookMask::kInnerSoftness, with([](auto& b) { b.outerSoftness = 20; b.innerSoftness = 30; })},
        {lookMask::kBevelSoftness | lookMask::kBevelPosition, with([](auto& b) { b.bevelSoftness = 40; b.bevelPosition = 50; })},
        {lookMask::kHue, with([](auto& b) { b.hue = 2000; })},
        {lookMask::kSaturation | lookMask::kLuma, with([](auto& b) { b.saturation = 800; b.luma = 600; })},
        {lookMask::kLightDirection, with([](auto& b) { b.lightDirection = 3599; })},
        {lookMask::kLightAltitude, with([](auto& b) { b.lightAltitude = 45; })},
        {lookMask::kBorderAll, to},
    };
    for (const BorderCase& c : borderCases) {
        EXPECT_EQ(applyBorderChange(from, c.mask, to), c.expected) << c.mask;
        // The mask must hold exactly the fields that differ, so equal borders give 0.
        EXPECT_EQ(borderChangeMask(from, c.expected), c.mask) << c.mask;
    }
}

// The older generation has one command for both halves, so any change at all gives a single CSSc.
// From 8.0 each half has its own command and is sent only when its mask is not zero, art before
// border.
TEST(AtemLookCommands, AChangeGoesAsOneCommandBefore8AndAsTheChangedPartsFrom8) {
    struct Case {
        const char* name;
        Generation generation;
        std::uint8_t artMask;
        std::uint16_t borderMask;
        std::vector<std::string> commands;
    };
    const Case cases[] = {
        {"before 8.0, border only", Generation::Before8, 0, lookMask::kHue, {"CSSc"}},
        {"before 8.0, both", Generation::Before8, lookMask::kClip, lookMask::kHue, {"CSSc"}},
        {"before 8.0, nothing", Generation::Before8, 0, 0, {}},
        {"from 8.0, art only", Generation::From8, lookMask::kClip, 0, {"CSSc"}},
        {"from 8.0, border only", Generation::From8, 0, lookMask::kHue, {"CSBd"}},
        {"from 8.0, both", Generation::From8, lookMask::kClip, lookMask::kHue, {"CSSc", "CSBd"}},
    };
    for (const Case& c : cases) {
        Bytes body;
        // An empty change also counts as success: it returns true and leaves the body as it was.
        ASSERT_TRUE(appendLookChange(body, c.generation, {1, c.artMask, c.borderMask, sampleArt(), sampleBorder()}));
        std::vector<std::string> names;
        for (const CommandBlock& b : readCommands(body)) names.emplace_back(b.name);
        EXPECT_EQ(names, c.commands) << c.name;
    }
    // What does not fit whole is not appended at all.
    Bytes full(kMaxDatagram - kHeaderSize - 40, 0);
    // The body has 40 bytes left. The art command needs 24, an 8-byte block header and 16 of
    // payload, and would fit alone; with the border's 32 the pair needs 56. Appending only the
    // first would send half a change, so the body must keep its size.
    EXPECT_FALSE(appendLookChange(full, Generation::From8,
                                  {0, lookMask::kClip, lookMask::kHue, sampleArt(), sampleBorder()}));
    EXPECT_EQ(full.size(), kMaxDatagram - kHeaderSize - 40);
}

}  // namespace
