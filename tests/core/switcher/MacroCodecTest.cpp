// A macro's op bytes and its macro file: the worked example byte for byte in both
// generations, every op kind through the encoder and back, and malformed input refused
// with a message.

#include <gtest/gtest.h>

#include <string>

#include "core/switcher/MacroFile.h"
#include "core/switcher/MacroOps.h"

namespace orvane::switcher {
// GoogleTest finds this through the namespace of MacroOp, so it has to stay in that namespace for
// failed comparisons to print readable ops.
void PrintTo(const MacroOp& op, std::ostream* out) {
    *out << std::string(macroOpInfo(op.kind).fileName) << " ss " << op.superSource << " index " << op.index
         << " value " << op.value;
}
}  // namespace orvane::switcher

namespace {

using namespace orvane::switcher;
using K = MacroOpKind;

// Box 0 of SuperSource 0 to x -4.8, a one-frame sleep, then size 0.5.
const MacroOps kSlide = {{K::BoxX, 0, 0, -480}, {K::Sleep, 0, 0, 1}, {K::BoxSize, 0, 0, 500}};

// An op starts with its length and id, two bytes each with the low byte first, and the length
// counts those four bytes. For x, -4.8 * 65536 = -314572.8 rounds to -314573, or 0xfffb3333,
// stored as 33 33 fb ff. The size 0.5 becomes 0x8000. Only the box ids differ between the two
// generations here; the sleep is the same.
TEST(MacroOpBytes, TheWorkedExampleInBothGenerations) {
    struct Case {
        const char* name;
        Generation generation;
        Bytes bytes;
    };
    const Case cases[] = {
        {"from 8.0", Generation::From8,
         {0x0c, 0x00, 0xa2, 0x01, 0x00, 0x00, 0x00, 0x00, 0x33, 0x33, 0xfb, 0xff,  //
          0x08, 0x00, 0x07, 0x00, 0x01, 0x00, 0x00, 0x00,                          //
          0x0c, 0x00, 0xa4, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00}},
        {"before 8.0", Generation::Before8,
         {0x0c, 0x00, 0xbe, 0x00, 0x00, 0x00, 0x00, 0x00, 0x33, 0x33, 0xfb, 0xff,  //
          0x08, 0x00, 0x07, 0x00, 0x01, 0x00, 0x00, 0x00,                          //
          0x0c, 0x00, 0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encodeMacro(c.generation, kSlide), c.bytes) << c.name;
        const auto back = decodeMacro(c.generation, c.bytes);
        ASSERT_TRUE(back) << c.name << ": " << back.error();
        EXPECT_EQ(*back, kSlide) << c.name;
    }
}

// The stored number is value * 65536 / units, rounded to the nearest whole. Size 686 of 1000 gives
// 44957.7 and is stored as 44958, while crop 31999 gives 2097086.46 and is stored as 2097086.
// Reading back must round too: 2097086 comes to 31998.99, which cutting off would turn into 31998.
TEST(MacroOpBytes, FractionsAreSixteenSixteenOfThePanelValue) {
    struct Case {
        const char* name;
        int value;  // switcher units
        int units;  // of them in one panel unit
        std::int32_t stored;
    };
    const Case cases[] = {
        {"x -5.33", -533, 100, static_cast<std::int32_t>(0xfffaab85)},
        {"hue 144 degrees", 1440, 10, 0x00900000},
        {"x -4.8", -480, 100, -314573},
        {"size 0.686", 686, 1000, 44958},
        {"crop 31.999", 31999, 1000, 2097086},
        {"x 48", 4800, 100, 48 << 16},
        {"zero", 0, 1000, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toFixed(c.value, c.units), c.stored) << c.name;
        EXPECT_EQ(fromFixed(c.stored, c.units), c.value) << c.name;
    }
    // The worked measurement 0.686005 (9e af 00 00) reads as 686 thousandths.
    EXPECT_EQ(fromFixed(0xaf9e, 1000), 686);
}

// The same op can differ in size as well as id. From 8.0 the enable op has the SuperSource at byte
// 4, the box at byte 6 and its value from byte 8, 12 bytes in all. Before 8.0 box and value sit
// side by side at bytes 4 and 5, so 8 bytes are enough. Inputs are plain numbers with the low byte
// first: 3010 is 0x0bc2, written c2 0b.
TEST(MacroOpBytes, EachLayoutByteForByte) {
    struct Case {
        const char* name;
        Generation generation;
        MacroOp op;
        Bytes bytes;
    };
    const Case cases[] = {
        {"box enabled, from 8.0", Generation::From8, {K::BoxEnabled, 1, 3, 1},
         {0x0c, 0x00, 0xa0, 0x01, 0x01, 0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00}},
        {"box input, from 8.0", Generation::From8, {K::BoxSource, 0, 2, 3010},
         {0x0c, 0x00, 0xa1, 0x01, 0x00, 0x00, 0x02, 0x00, 0xc2, 0x0b, 0x00, 0x00}},
        {"box enabled, before 8.0", Generation::Before8, {K::BoxEnabled, 0, 3, 1},
         {0x08, 0x00, 0xbc, 0x00, 0x03, 0x01, 0x00, 0x00}},
        {"box cropped, before 8.0", Generation::Before8, {K::BoxCropped, 0, 1, 1},
         {0x08, 0x00, 0xc1, 0x00, 0x01, 0x01, 0x00, 0x00}},
        {"box input, before 8.0", Generation::Before8, {K::BoxSource, 0, 2, 3010},
         {0x08, 0x00, 0xbd, 0x00, 0x02, 0x00, 0xc2, 0x0b}},
        {"crop right, before 8.0", Generation::Before8, {K::BoxCropRight, 0, 1, 16000},
         {0x0c, 0x00, 0xc5, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00}},
        {"art fill, from 8.0", Generation::From8, {K::ArtFillSource, 2, 0, 3020},
         {0x08, 0x00, 0x8d, 0x01, 0x02, 0x00, 0xcc, 0x0b}},
        {"border hue, from 8.0", Generation::From8, {K::BorderHue, 1, 0, 1440},
         {0x0c, 0x00, 0x94, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x90, 0x00}},
        {"light altitude, from 8.0", Generation::From8, {K::LightAltitude, 0, 0, 45},
         {0x08, 0x00, 0x9f, 0x01, 0x00, 0x00, 0x2d, 0x00}},
        {"art clip, before 8.0", Generation::Before8, {K::ArtClip, 0, 0, 500},
         {0x08, 0x00, 0xac, 0x00, 0x00, 0x80, 0x00, 0x00}},
        {"border bevel, before 8.0", Generation::Before8, {K::BorderBevel, 0, 0, 2},
         {0x08, 0x00, 0xb3, 0x00, 0x02, 0x00, 0x00, 0x00}},
        {"program input", Generation::From8, {K::ProgramInput, 0, 1, 6000},
         {0x08, 0x00, 0x02, 0x00, 0x01, 0x00, 0x70, 0x17}},
        {"preview input", Generation::Before8, {K::PreviewInput, 0, 0, 1},
         {0x08, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00}},
        {"sleep", Generation::From8, {K::Sleep, 0, 0, 300}, {0x08, 0x00, 0x07, 0x00, 0x2c, 0x01, 0x00, 0x00}},
        {"wait for the operator", Generation::Before8, {K::UserWait, 0, 0, 0}, {0x04, 0x00, 0x06, 0x00}},
    };
    for (const Case& c : cases) {
        // Wraps the single op as a sequence of one, so the result is that op's bytes with nothing
        // before or after.
        EXPECT_EQ(encodeMacro(c.generation, {&c.op, 1}), c.bytes) << c.name;
        // The length is worked out apart from the encoder, so the two have to be kept in step when
        // a layout changes.
        EXPECT_EQ(macroOpLength(c.generation, c.op), c.bytes.size()) << c.name;
    }
}

// One op of every kind with values that fill its fields, for the generation given: before
// 8.0 there is only SuperSource 0.
MacroOps everyKind(Generation generation) {
    const int ss = generation == Generation::From8 ? 1 : 0;
    MacroOps ops;
    // Walks the kinds by number, which needs them to run from 0 to kMacroOpKinds - 1 without gaps.
    // A kind added within that range joins the round trip tests without further work here.
    for (int k = 0; k < kMacroOpKinds; ++k) {
        const auto kind = static_cast<MacroOpKind>(k);
        const MacroOpInfo& info = macroOpInfo(kind);
        MacroOp op{kind, 0, 0, 0};
        // SuperSource and index are set only for groups that store them. An op such as sleep has
        // no room for them, so a value other than 0 would be lost on the way and the comparison
        // would fail.
        if (info.group == MacroOpGroup::Box || info.group == MacroOpGroup::Look) op.superSource = ss;
        if (info.group == MacroOpGroup::Box) op.index = 3;
        if (info.group == MacroOpGroup::MixEffect) op.index = 1;
        // Each value is chosen to fit the width of its field and to differ from 0, so a field that
        // is dropped or misplaced is likely to show.
        switch (info.value) {
            case MacroValue::None: break;
            case MacroValue::Switch: op.value = 1; break;
            // 3011 is an input with a name of its own in the macro file, so the file tests also
            // take it through the name table.
            case MacroValue::Input: op.value = 3011; break;
            case MacroValue::Bevel: op.value = 3; break;
            case MacroValue::Byte: op.value = 99; break;
            case MacroValue::Word: op.value = 1200; break;
            // Odd kinds get negative numbers and even ones get 0 or more, so the sign is tested
            // too. Kind 3 would get -1237 and kind 4 would get 68, and neighbouring fractions do
            // not share a value that could hide a mix-up.
            case MacroValue::Fraction: op.value = k % 2 ? -1234 - k : 17 * k; break;
        }
        ops.push_back(op);
    }
    return ops;
}

TEST(MacroOpBytes, EveryKindRoundTripsInBothGenerations) {
    for (const Generation g : {Generation::From8, Generation::Before8}) {
        const MacroOps ops = everyKind(g);
        const Bytes bytes = encodeMacro(g, ops);
        std::size_t length = 0;
        // Adds up the lengths op by op, so the check below also shows that the encoder puts
        // nothing between ops or after the last one.
        for (const MacroOp& op : ops) length += macroOpLength(g, op);
        EXPECT_EQ(bytes.size(), length);
        // Every op is a whole number of four-byte words, a rule the decoder also enforces.
        EXPECT_EQ(bytes.size() % 4, 0u);
        const auto back = decodeMacro(g, bytes);
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(*back, ops) << (g == Generation::From8 ? "from 8.0" : "before 8.0");
    }
}

TEST(MacroOpBytes, PaddingIsIgnoredAndMalformedBytesAreRefusedByOffset) {
    Bytes garbage = encodeMacro(Generation::From8, kSlide);
    // In the first op the SuperSource is byte 4 and the box byte 6. Bytes 5 and 7 beside them
    // carry nothing, so the decoder must not read either pair as one 16-bit number.
    garbage[5] = garbage[7] = 0xee;  // padding beside the SuperSource and box
    const auto read = decodeMacro(Generation::From8, garbage);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, kSlide);

    // The ops of this macro start at bytes 0, 12 and 20 and end at 32. The damaged copies below
    // are built on those offsets, and the messages name them.
    const Bytes good = encodeMacro(Generation::From8, kSlide);
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    // One byte short: the op at byte 20 claims 12 bytes but only 11 are left.
    const Bytes cut(good.begin(), good.end() - 1);
    Bytes stray = good;
    // Two bytes cannot hold the four-byte start of an op, so they count as an op cut short at byte
    // 32 and are not skipped as trailing filler.
    stray.insert(stray.end(), {0x01, 0x00});
    Bytes odd = good;
    // Byte 12 is the low length byte of the sleep op. A length of 6 fits in the remaining bytes,
    // so it is refused for not being a multiple of 4.
    odd[12] = 0x06;
    Bytes zero = good;
    // A length of 0 is a multiple of 4 but would never move the reader on to the next op, so it
    // needs its own refusal.
    zero[12] = 0x00;
    Bytes unknown = good;
    // Byte 14 is the low id byte of the sleep op, so 0x0007 becomes 0x0099 while its length stays
    // valid.
    unknown[14] = 0x99;
    Bytes wrongLength = good;
    // A sleep op whose length is whole words and fully present, but not the 8 bytes its kind has.
    // It is found only by comparing with the length expected for that id.
    wrongLength.insert(wrongLength.end(), {0x0c, 0x00, 0x07, 0x00, 1, 0, 0, 0, 0, 0, 0, 0});
    const Case cases[] = {
        {"the last op cut short", cut, "The macro's op at byte 20 is cut short"},
        {"stray bytes after the last op", stray, "The macro's op at byte 32 is cut short"},
        {"a length that is not whole words", odd, "The macro's op at byte 12 has a length of 6"},
        {"a zero length", zero, "The macro's op at byte 12 has a length of 0"},
        {"an unknown id", unknown, "The macro's op at byte 12 has the unknown id 0x0099"},
        {"a sleep of 12 bytes", wrongLength, "The macro's op at byte 32 (0x0007) has a length of 12, not 8"},
    };
    for (const Case& c : cases) {
        const auto back = decodeMacro(Generation::From8, c.bytes);
        ASSERT_FALSE(back) << c.name;
        EXPECT_EQ(back.error(), c.message) << c.name;
    }
    // The ids of one generation are not those of the other.
    EXPECT_FALSE(decodeMacro(Generation::Before8, good));
}

// The whole text is compared, so attribute order, indentation, line ends and the closing
// MacroControl are all fixed by this test. Numbers are written in panel units without trailing
// zeros: -480 becomes -4.8 and 500 becomes 0.5.
TEST(MacroFileText, TheWorkedExampleExactly) {
    const MacroFile file{"PRODUCT NAME", Generation::From8, {{0, "box slide", "", kSlide}}};
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Profile majorVersion=\"1\" minorVersion=\"4\" product=\"PRODUCT NAME\">\n"
        "    <MacroPool>\n"
        "        <Macro index=\"0\" name=\"box slide\" description=\"\">\n"
        "            <Op id=\"SuperSourceV2BoxXPosition\" superSource=\"0\" boxIndex=\"0\" xPosition=\"-4.8\"/>\n"
        "            <Op id=\"MacroSleep\" frames=\"1\"/>\n"
        "            <Op id=\"SuperSourceV2BoxSize\" superSource=\"0\" boxIndex=\"0\" size=\"0.5\"/>\n"
        "        </Macro>\n"
        "    </MacroPool>\n"
        "    <MacroControl loop=\"False\"/>\n"
        "</Profile>\n";
    EXPECT_EQ(writeMacroFile(file), text);
    const auto back = readMacroFile(text);
    // The generation is not given to the reader. It comes back from the op names, where V2 marks
    // 8.0 and later.
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, file);

    // Before 8.0 the names lose "V2" and the SuperSource.
    const std::string before = writeMacroFile({"PRODUCT NAME", Generation::Before8, {{0, "box slide", "", kSlide}}});
    EXPECT_NE(before.find("<Op id=\"SuperSourceBoxXPosition\" boxIndex=\"0\" xPosition=\"-4.8\"/>"), std::string::npos)
        << before;
}

TEST(MacroFileText, EveryKindRoundTripsWithNamesEscapedAndValuesAsThePanelShowsThem) {
    for (const Generation g : {Generation::From8, Generation::Before8}) {
        // Quotes, ampersands and angle brackets stand in both the profile and the macro texts, so
        // escaping must work in each place. The indexes begin at 12 and the second macro has no
        // ops: the reader must keep the written index and must not drop an empty macro.
        const MacroFile file{"Studio \"A\" & <B>", g, {{12, "Inter<view>", "two & \"three\"", everyKind(g)}, {13, "empty", "", {}}}};
        const std::string text = writeMacroFile(file);
        const auto back = readMacroFile(text);
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(*back, file) << text;
    }
    // One op for each way of writing a value: a switch, a named input, a named bevel, tenths and
    // thousandths. Hue 3599 is 359.9 and crop 31999 is 31.999, so no digit may be rounded away.
    const MacroOps shown = {{K::BoxEnabled, 0, 1, 1},   {K::BoxSource, 0, 1, 3011}, {K::BorderBevel, 0, 0, 1},
                            {K::BorderHue, 0, 0, 3599}, {K::BoxCropLeft, 0, 2, 31999}};
    const std::string text = writeMacroFile({"P", Generation::From8, {{0, "n", "", shown}}});
    // The last part checks that an empty description is still written as an attribute and not left
    // out.
    for (const char* part : {"enable=\"True\"", "input=\"MediaPlayer1Key\"", "bevel=\"InOut\"", "hue=\"359.9\"",
                             "left=\"31.999\"", "name=\"n\" description=\"\""}) {
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    }
}

// Names cover only certain inputs, and the number is used for the others. Cameras have names from
// 1 to 20, so 21 is written as plain 21; 6001 has no name although 6000 does.
TEST(MacroFileText, InputsByTheirPublishedNamesAndOthersByNumber) {
    struct Case {
        int id;
        const char* name;
    };
    const Case cases[] = {{0, "Black"},           {1, "Camera1"},       {20, "Camera20"},      {21, "21"},
                          {1000, "ColorBars"},    {2001, "Color1"},     {2002, "Color2"},      {3010, "MediaPlayer1"},
                          {3011, "MediaPlayer1Key"}, {3020, "MediaPlayer2"}, {3021, "MediaPlayer2Key"},
                          {6000, "SuperSource"},  {6001, "6001"},       {10010, "ME1Program"}, {10020, "ME2Program"}};
    for (const Case& c : cases) {
        EXPECT_EQ(inputFileName(c.id), c.name) << c.id;
        // The way back must accept both forms, or an input without a name could be written but not
        // read again.
        EXPECT_EQ(inputFromFileName(c.name), c.id) << c.name;
    }
    // Camera0 and Camera21 lie just outside the named range and are refused, although the plain
    // number 21 is accepted. 70000 does not fit the 16 bits that an input has in the op bytes.
    for (const char* name : {"Camera0", "Camera21", "Camera", "Cam1", "70000", "-1", ""}) {
        EXPECT_FALSE(inputFromFileName(name)) << name;
    }
}

// Each text has one fault, and the reader must stop with a message naming it. Ops are counted from
// 1 in these messages, so the second op of the mixed file is Op 2.
TEST(MacroFileText, RefusesWhatIsNotAMacroFileWithAMessage) {
    // Head and tail wrap an op in the least that the reader needs. There is no XML declaration and
    // no MacroControl, and the reader still gets as far as the op, so neither is required.
    const std::string head = "<Profile product=\"P\"><MacroPool><Macro index=\"0\" name=\"m\" description=\"\">";
    const std::string tail = "</Macro></MacroPool></Profile>";
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    // The two cut files end at different depths, one within a tag and one between tags with the
    // macro still open, and each has its own message. The sleep of 65536 is one more than 16 bits
    // can hold, so it is refused and not wrapped round to 0.
    const Case cases[] = {
        {"no profile", "<Other/>", "The file is not a macro file: it has no Profile"},
        {"an unknown op", head + "<Op id=\"Transition\"/>" + tail, "Op 1 (Transition) is not an op this program knows"},
        {"an op without its value", head + "<Op id=\"SuperSourceV2BoxSize\" superSource=\"0\" boxIndex=\"1\"/>" + tail,
         "Op 1 (SuperSourceV2BoxSize) has no size"},
        {"a switch that is not True or False",
         head + "<Op id=\"SuperSourceV2BoxEnable\" superSource=\"0\" boxIndex=\"1\" enable=\"yes\"/>" + tail,
         "Op 1 (SuperSourceV2BoxEnable) has the enable \"yes\", which this program does not read"},
        {"a box index that is no number",
         head + "<Op id=\"SuperSourceV2BoxSize\" superSource=\"0\" boxIndex=\"one\" size=\"0.5\"/>" + tail,
         "Op 1 (SuperSourceV2BoxSize) has boxIndex \"one\", not a number 0 to 255"},
        {"two generations",
         head + "<Op id=\"SuperSourceV2BoxSize\" superSource=\"0\" boxIndex=\"1\" size=\"0.5\"/>" +
             "<Op id=\"SuperSourceBoxSize\" boxIndex=\"1\" size=\"0.5\"/>" + tail,
         "Op 2 (SuperSourceBoxSize) is of another switcher generation than the ops before it"},
        {"an unknown entity", "<Profile product=\"&copy;\"/>", "The attribute product of Profile has an unknown entity"},
        {"cut inside a tag", head + "<Op id=\"MacroSleep\" frames=\"1\"", "The macro file ends inside the tag Op"},
        {"cut inside a macro", head, "The macro file ends inside a macro"},
        {"an op outside a macro", "<Profile><Op id=\"MacroSleep\" frames=\"1\"/></Profile>",
         "The macro file has an op outside a macro"},
        {"a sleep past 16 bits", head + "<Op id=\"MacroSleep\" frames=\"65536\"/>" + tail,
         "Op 1 (MacroSleep) has the frames \"65536\", which this program does not read"},
    };
    for (const Case& c : cases) {
        const auto back = readMacroFile(c.text);
        ASSERT_FALSE(back) << c.name;
        // The message is compared in full, so a change to its wording or to the value it quotes
        // has to be made here as well.
        EXPECT_EQ(back.error(), c.message) << c.name;
    }
}

}  // namespace
