/*
 * Turns macro ops into the switcher's little-endian bytes and back. One table, kOps, gives each
 * op's ids, value type and scale, and layoutOf derives from the group, value type and generation
 * how long the op is and where its fields sit. Encoding and decoding both go through that table
 * and layoutOf, so a change to either moves both directions together. Decoding checks an op's
 * length and id before it reads any field, and stops at the first op that does not fit. Nothing is
 * kept between calls.
 */
#include "core/switcher/MacroOps.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace orvane::switcher {

namespace {

using K = MacroOpKind;
using G = MacroOpGroup;
using V = MacroValue;

// In the order of MacroOpKind. Before 8.0 every SuperSource op's id is 0xE4 below its id
// from 8.0; program, preview, sleep and the wait are the same in both.
constexpr std::array<MacroOpInfo, kMacroOpKinds> kOps{{
    {K::BoxEnabled, G::Box, 0x01A0, 0x00BC, V::Switch, 1, "BoxEnable", "enable"},
    {K::BoxSource, G::Box, 0x01A1, 0x00BD, V::Input, 1, "BoxInput", "input"},
    {K::BoxX, G::Box, 0x01A2, 0x00BE, V::Fraction, 100, "BoxXPosition", "xPosition"},
    {K::BoxY, G::Box, 0x01A3, 0x00BF, V::Fraction, 100, "BoxYPosition", "yPosition"},
    {K::BoxSize, G::Box, 0x01A4, 0x00C0, V::Fraction, 1000, "BoxSize", "size"},
    {K::BoxCropped, G::Box, 0x01A5, 0x00C1, V::Switch, 1, "BoxMaskEnable", "enable"},
    {K::BoxCropTop, G::Box, 0x01A6, 0x00C2, V::Fraction, 1000, "BoxMaskTop", "top"},
    {K::BoxCropBottom, G::Box, 0x01A7, 0x00C3, V::Fraction, 1000, "BoxMaskBottom", "bottom"},
    {K::BoxCropLeft, G::Box, 0x01A8, 0x00C4, V::Fraction, 1000, "BoxMaskLeft", "left"},
    {K::BoxCropRight, G::Box, 0x01A9, 0x00C5, V::Fraction, 1000, "BoxMaskRight", "right"},
    {K::ArtKeySource, G::Look, 0x018C, 0x00A8, V::Input, 1, "ArtCutInput", "input"},
    {K::ArtFillSource, G::Look, 0x018D, 0x00A9, V::Input, 1, "ArtFillInput", "input"},
    {K::ArtForeground, G::Look, 0x018E, 0x00AA, V::Switch, 1, "ArtAbove", "artAbove"},
    {K::ArtPreMultiplied, G::Look, 0x018F, 0x00AB, V::Switch, 1, "ArtPreMultiply", "preMultiply"},
    {K::ArtClip, G::Look, 0x0190, 0x00AC, V::Fraction, 1000, "ArtClip", "clip"},
    {K::ArtGain, G::Look, 0x0191, 0x00AD, V::Fraction, 1000, "ArtGain", "gain"},
    {K::ArtInvertKey, G::Look, 0x0192, 0x00AE, V::Switch, 1, "ArtInvert", "invert"},
    {K::BorderEnabled, G::Look, 0x0193, 0x00AF, V::Switch, 1, "BorderEnable", "enable"},
    {K::BorderHue, G::Look, 0x0194, 0x00B0, V::Fraction, 10, "BorderHue", "hue"},
    {K::BorderSaturation, G::Look, 0x0195, 0x00B1, V::Fraction, 1000, "BorderSaturation", "saturation"},
    {K::BorderLuma, G::Look, 0x0196, 0x00B2, V::Fraction, 1000, "BorderLuminescence", "luminescence"},
    {K::BorderBevel, G::Look, 0x0197, 0x00B3, V::Bevel, 1, "BorderBevel", "bevel"},
    {K::BorderOuterWidth, G::Look, 0x0198, 0x00B4, V::Fraction, 100, "BorderOuterWidth", "outerWidth"},
    {K::BorderInnerWidth, G::Look, 0x0199, 0x00B5, V::Fraction, 100, "BorderInnerWidth", "innerWidth"},
    {K::BorderOuterSoftness, G::Look, 0x019A, 0x00B6, V::Byte, 1, "BorderOuterSoftness", "outerSoftness"},
    {K::BorderInnerSoftness, G::Look, 0x019B, 0x00B7, V::Byte, 1, "BorderInnerSoftness", "innerSoftness"},
    {K::BorderBevelPosition, G::Look, 0x019C, 0x00B8, V::Byte, 1, "BorderBevelPosition", "bevelPosition"},
    {K::BorderBevelSoftness, G::Look, 0x019D, 0x00B9, V::Byte, 1, "BorderBevelSoftness", "bevelSoftness"},
    {K::LightDirection, G::Look, 0x019E, 0x00BA, V::Fraction, 10, "ShadowDirection", "direction"},
    {K::LightAltitude, G::Look, 0x019F, 0x00BB, V::Word, 1, "ShadowAltitude", "altitude"},
    {K::ProgramInput, G::MixEffect, 0x0002, 0x0002, V::Input, 1, "ProgramInput", "input"},
    {K::PreviewInput, G::MixEffect, 0x0003, 0x0003, V::Input, 1, "PreviewInput", "input"},
    {K::Sleep, G::Plain, 0x0007, 0x0007, V::Word, 1, "MacroSleep", "frames"},
    // The wait's id is not confirmed by a dump of a real switcher's macro.
    {K::UserWait, G::Plain, 0x0006, 0x0006, V::None, 1, "MacroUserWait", ""},
}};

// Two bytes of length, then two of id; the length counts these four bytes too.
constexpr std::size_t kOpHeader = 4;
// Marks a field the op does not carry; it must be tested before an offset is cast to size_t.
constexpr int kNoField = -1;

// Where an op's fields sit in its bytes.
struct OpLayout {
    // The whole op, header included. The offsets below also count from the op's first byte, not
    // from its payload.
    std::size_t length;
    int superSourceAt;
    int indexAt;
    int valueAt;
};

// True for values of at most two bytes, which fit behind the SuperSource number in an 8-byte look
// op. A fraction needs four and makes the op 12 bytes long.
bool small(MacroValue v) { return v != MacroValue::Fraction; }

// The one place that knows the byte positions. Each length is a multiple of 4, which decodeMacro
// relies on, and the value always ends within it.
OpLayout layoutOf(Generation g, const MacroOpInfo& info) {
    const bool from8 = g == Generation::From8;
    switch (info.group) {
        case G::Box:
            // From 8.0 a box op has one shape for all value types: a switch takes one byte of the
            // four at 8, an input two, a fraction all four.
            if (from8) return {12, 4, 6, 8};
            // Before 8.0 a switch sits directly behind the box number, while an input starts at
            // the next even offset and a fraction at the next multiple of 4.
            if (info.value == V::Switch) return {8, kNoField, 4, 5};
            if (info.value == V::Input) return {8, kNoField, 4, 6};
            return {12, kNoField, 4, 8};
        case G::Look:
            // With no SuperSource number to carry, the value follows the header at once, and even
            // a fraction fits in 8 bytes.
            if (!from8) return {8, kNoField, kNoField, 4};
            return small(info.value) ? OpLayout{8, 4, kNoField, 6} : OpLayout{12, 4, kNoField, 8};
        case G::MixEffect: return {8, kNoField, 4, 6};
        case G::Plain: return info.value == V::None ? OpLayout{4, kNoField, kNoField, kNoField} : OpLayout{8, kNoField, kNoField, 4};
    }
    return {4, kNoField, kNoField, kNoField};
}

void putLe16(std::span<std::uint8_t> p, std::size_t at, unsigned v) {
    p[at] = static_cast<std::uint8_t>(v & 0xff);
    p[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xff);
}
void putLe32(std::span<std::uint8_t> p, std::size_t at, std::uint32_t v) {
    putLe16(p, at, v & 0xffff);
    putLe16(p, at + 2, v >> 16);
}
unsigned le16(std::span<const std::uint8_t> p, std::size_t at) { return p[at] | (p[at + 1] << 8); }
// The halves are joined as unsigned, so that a set top bit is not shifted into a sign; the final
// cast makes it negative. 0xFFFF0000 reads as -65536, which is -1.0 in 16.16.
std::int32_t le32(std::span<const std::uint8_t> p, std::size_t at) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(le16(p, at)) | (static_cast<std::uint32_t>(le16(p, at + 2)) << 16));
}

// n / d rounded to the nearest whole number, an exact half away from zero.
std::int64_t roundedQuotient(std::int64_t n, std::int64_t d) {
    std::int64_t q = n / d;
    const std::int64_t r = n % d;
    // Division truncates toward zero and the remainder takes n's sign, so q moves one step away
    // from zero once the remainder is half of d or more: -3 / 2 gives -1, remainder -1, and
    // becomes -2. This needs d above zero.
    if (2 * std::llabs(r) >= d) q += (n < 0 ? -1 : 1);
    return q;
}

std::string hex(unsigned id) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", id & 0xffff);
    return text;
}

}  // namespace

// The kind is the row number, unchecked, so a row out of enum order would give another op's ids
// and scale.
const MacroOpInfo& macroOpInfo(MacroOpKind kind) { return kOps[static_cast<std::size_t>(kind)]; }

// The product is taken in 64 bits, since value x 65536 soon overflows an int. The result must fit
// 16.16, so value / units has to stay below 32768. A value of 10 at 1000 units becomes 655 (from
// 655.36), and fromFixed turns 655 back into 10 (from 9.99).
std::int32_t toFixed(int value, int unitsPerPanelUnit) {
    return static_cast<std::int32_t>(roundedQuotient(std::int64_t{value} * 65536, unitsPerPanelUnit));
}

int fromFixed(std::int32_t stored, int unitsPerPanelUnit) {
    return static_cast<int>(roundedQuotient(std::int64_t{stored} * unitsPerPanelUnit, 65536));
}

std::size_t macroOpLength(Generation generation, const MacroOp& op) {
    return layoutOf(generation, macroOpInfo(op.kind)).length;
}

// Adds one op behind what out already holds. A box size of 500 for box 2 of SuperSource 1, from
// 8.0, becomes 0C 00 A4 01 01 00 02 00 00 80 00 00.
void appendMacroOp(Bytes& out, Generation generation, const MacroOp& op) {
    const MacroOpInfo& info = macroOpInfo(op.kind);
    const OpLayout l = layoutOf(generation, info);
    const std::size_t at = out.size();
    // The zero fill covers the bytes between fields that are never written. The span is made only
    // after this, as resizing may move the buffer.
    out.resize(at + l.length, 0);
    const std::span<std::uint8_t> p(out.data() + at, l.length);
    putLe16(p, 0, static_cast<unsigned>(l.length));
    putLe16(p, 2, generation == Generation::From8 ? info.idFrom8 : info.idBefore8);
    // Before 8.0 no layout has this field, so op.superSource leaves no trace in the bytes.
    if (l.superSourceAt != kNoField) p[static_cast<std::size_t>(l.superSourceAt)] = static_cast<std::uint8_t>(op.superSource);
    if (l.indexAt != kNoField) p[static_cast<std::size_t>(l.indexAt)] = static_cast<std::uint8_t>(op.index);
    if (l.valueAt == kNoField) return;
    const auto v = static_cast<std::size_t>(l.valueAt);
    switch (info.value) {
        case V::Switch: p[v] = op.value != 0 ? 1 : 0; break;
        case V::Bevel:
        case V::Byte: p[v] = static_cast<std::uint8_t>(op.value); break;
        case V::Input:
        case V::Word: putLe16(p, v, static_cast<unsigned>(op.value) & 0xffff); break;
        case V::Fraction: putLe32(p, v, static_cast<std::uint32_t>(toFixed(op.value, info.unitsPerPanelUnit))); break;
        case V::None: break;
    }
}

Bytes encodeMacro(Generation generation, std::span<const MacroOp> ops) {
    Bytes out;
    for (const MacroOp& op : ops) appendMacroOp(out, generation, op);
    return out;
}

// Empty input gives an empty list. An error discards the ops read before it.
Result<MacroOps> decodeMacro(Generation generation, std::span<const std::uint8_t> bytes) {
    MacroOps ops;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::string where = "The macro's op at byte " + std::to_string(at);
        if (bytes.size() - at < kOpHeader) return Error{where + " is cut short"};
        const unsigned length = le16(bytes, at);
        const unsigned id = le16(bytes, at + 2);
        // A length below the header's must be refused here, as a length of 0 would never move the
        // loop on.
        if (length < kOpHeader || length % 4 != 0) return Error{where + " has a length of " + std::to_string(length)};
        if (bytes.size() - at < length) return Error{where + " is cut short"};
        const MacroOpInfo* info = nullptr;
        for (const MacroOpInfo& candidate : kOps) {
            // Only the given generation's ids count: 0x01A0 is known from 8.0 and unknown before.
            // Ids are unique within a generation, so at most one row matches.
            if ((generation == Generation::From8 ? candidate.idFrom8 : candidate.idBefore8) == id) info = &candidate;
        }
        if (!info) return Error{where + " has the unknown id " + hex(id)};
        const OpLayout l = layoutOf(generation, *info);
        // Once the length equals the layout's, every field offset below lies inside the op, so the
        // reads need no checks of their own.
        if (length != l.length) {
            return Error{where + " (" + hex(id) + ") has a length of " + std::to_string(length) + ", not " +
                         std::to_string(l.length)};
        }
        const std::span<const std::uint8_t> p = bytes.subspan(at, length);
        MacroOp op;
        op.kind = info->kind;
        if (l.superSourceAt != kNoField) op.superSource = p[static_cast<std::size_t>(l.superSourceAt)];
        if (l.indexAt != kNoField) op.index = p[static_cast<std::size_t>(l.indexAt)];
        if (l.valueAt != kNoField) {
            const auto v = static_cast<std::size_t>(l.valueAt);
            switch (info->value) {
                // Any nonzero byte counts as on and is kept as 1, so encoding the op again may
                // write a different byte.
                case V::Switch: op.value = p[v] != 0 ? 1 : 0; break;
                case V::Bevel:
                case V::Byte: op.value = p[v]; break;
                case V::Input:
                case V::Word: op.value = static_cast<int>(le16(p, v)); break;
                case V::Fraction: op.value = fromFixed(le32(p, v), info->unitsPerPanelUnit); break;
                case V::None: break;
            }
        }
        ops.push_back(op);
        at += length;
    }
    return ops;
}

}  // namespace orvane::switcher
