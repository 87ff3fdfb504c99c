/*
 * Translates the SuperSource's art and border between structs and command payloads, for switchers
 * before and from 8.0. Tables of byte offsets say where the fields sit, so one reader and one
 * writer for the art, and one pair for the border, serve both reports and changes in both
 * generations. Decoders check the payload's length before the readers touch it, as the readers
 * index without checks of their own. On the sending side, a mask comes from comparing two states,
 * travels with the values, and tells the apply functions at the other end which of them count.
 */
#include "core/switcher/AtemLookCommands.h"

#include <algorithm>

namespace orvane::switcher {

using geometry::ArtOption;
using geometry::BorderBevel;

namespace {

// Where the art's fields sit in a command.
struct ArtLayout {
    // The tables below fill these by position and all are of one type, so a reordered member still
    // compiles but moves fields on the wire.
    std::size_t fill, key, option, preMultiplied, clip, gain, invert;
};
// Where the border's fields sit.
struct BorderLayout {
    // Only offsets are held here. Whether a field takes one byte or two is fixed in readBorder and
    // writeBorder, which must agree with each other.
    std::size_t enabled, bevel, outerWidth, innerWidth, outerSoftness, innerSoftness, bevelSoftness, bevelPosition,
        hue, saturation, luma, lightDirection, lightAltitude;
};

// Before 8.0: the report and the change carry art and border together.
constexpr std::size_t kArtParamsBefore8Size = 32;
// Art takes bytes 0 to 10 and the border starts right after it at 11, so the two tables together
// describe one payload.
constexpr ArtLayout kArtParamsBefore8{0, 2, 4, 5, 6, 8, 10};
constexpr BorderLayout kBorderParamsBefore8{11, 12, 14, 16, 18, 19, 20, 21, 22, 24, 26, 28, 30};
constexpr std::size_t kArtChangeBefore8Size = 36;
// The report's layout moved up by the four bytes of the mask: clip goes from 6 to 10, and the
// border's enabled byte from 11 to 15.
constexpr ArtLayout kArtChangeBefore8{4, 6, 8, 9, 10, 12, 14};
constexpr BorderLayout kBorderChangeBefore8{15, 16, 18, 20, 22, 23, 24, 25, 26, 28, 30, 32, 34};
constexpr int kBorderBitsBefore8 = 7;  // the border's bits start above the art's

// From 8.0: the SuperSource id at 0 in reports, after the mask in changes.
constexpr std::size_t kArtFrom8Size = 16;
// One table serves the report and the change because both have two bytes ahead of the art: the id
// and an unused byte in a report, the mask and the id in a change.
constexpr ArtLayout kArtFrom8{2, 4, 6, 7, 8, 10, 12};
constexpr std::size_t kArtChangeFrom8Id = 1;
constexpr std::size_t kBorderFrom8Size = 24;
constexpr BorderLayout kBorderParamsFrom8{1, 2, 4, 6, 8, 9, 10, 11, 12, 14, 16, 18, 20};
// The report's offsets plus 2, since a two-byte mask comes before the id: hue sits at 12 in a
// report and at 14 in a change.
constexpr BorderLayout kBorderChangeFrom8{3, 4, 6, 8, 10, 11, 12, 13, 14, 16, 18, 20, 22};
constexpr std::size_t kBorderChangeFrom8Id = 2;

// The payload must already be known to reach the layout's last field. Values are brought into
// range at the end, so what a caller gets may differ from the raw bytes.
SuperSourceArt readArt(Payload p, const ArtLayout& l) {
    SuperSourceArt a;
    a.fillSource = u16At(p, l.fill);
    a.keySource = u16At(p, l.key);
    // Any nonzero byte counts as foreground, so no value outside the two options can come out.
    a.option = p[l.option] != 0 ? ArtOption::Foreground : ArtOption::Background;
    a.preMultiplied = p[l.preMultiplied] != 0;
    a.clip = u16At(p, l.clip);
    a.gain = u16At(p, l.gain);
    a.invertKey = p[l.invert] != 0;
    return geometry::inSwitcherRange(a);
}

// Writes the values as they are, without the range step that readArt makes. Bytes outside the
// layout are left alone, so callers can set the id and mask before or after.
void writeArt(std::span<std::uint8_t> p, const ArtLayout& l, const SuperSourceArt& a) {
    putU16(p, l.fill, a.fillSource);
    putU16(p, l.key, a.keySource);
    p[l.option] = static_cast<std::uint8_t>(a.option);
    p[l.preMultiplied] = a.preMultiplied ? 1 : 0;
    putU16(p, l.clip, a.clip);
    putU16(p, l.gain, a.gain);
    p[l.invert] = a.invertKey ? 1 : 0;
}

SuperSourceBorder readBorder(Payload p, const BorderLayout& l) {
    SuperSourceBorder b;
    b.enabled = p[l.enabled] != 0;
    // The byte is capped before the cast, so a number above the last bevel reads as Out and never
    // as an enum value without a name.
    b.bevel = static_cast<BorderBevel>(std::min<int>(p[l.bevel], static_cast<int>(BorderBevel::Out)));
    b.outerWidth = u16At(p, l.outerWidth);
    b.innerWidth = u16At(p, l.innerWidth);
    b.outerSoftness = p[l.outerSoftness];
    b.innerSoftness = p[l.innerSoftness];
    b.bevelSoftness = p[l.bevelSoftness];
    b.bevelPosition = p[l.bevelPosition];
    b.hue = u16At(p, l.hue);
    b.saturation = u16At(p, l.saturation);
    b.luma = u16At(p, l.luma);
    b.lightDirection = u16At(p, l.lightDirection);
    b.lightAltitude = p[l.lightAltitude];
    return geometry::inSwitcherRange(b);
}

// The one-byte fields are narrowed by the casts and keep only their low 8 bits, so softness,
// position and altitude have to be within 0 to 255 already.
void writeBorder(std::span<std::uint8_t> p, const BorderLayout& l, const SuperSourceBorder& b) {
    p[l.enabled] = b.enabled ? 1 : 0;
    p[l.bevel] = static_cast<std::uint8_t>(b.bevel);
    putU16(p, l.outerWidth, b.outerWidth);
    putU16(p, l.innerWidth, b.innerWidth);
    p[l.outerSoftness] = static_cast<std::uint8_t>(b.outerSoftness);
    p[l.innerSoftness] = static_cast<std::uint8_t>(b.innerSoftness);
    p[l.bevelSoftness] = static_cast<std::uint8_t>(b.bevelSoftness);
    p[l.bevelPosition] = static_cast<std::uint8_t>(b.bevelPosition);
    putU16(p, l.hue, b.hue);
    putU16(p, l.saturation, b.saturation);
    putU16(p, l.luma, b.luma);
    putU16(p, l.lightDirection, b.lightDirection);
    p[l.lightAltitude] = static_cast<std::uint8_t>(b.lightAltitude);
}

// Joins two 16-bit reads, high half first, to get the 32-bit mask of the change command before
// 8.0.
std::uint32_t u32At(Payload p, std::size_t at) {
    return (static_cast<std::uint32_t>(u16At(p, at)) << 16) | u16At(p, at + 2);
}

}  // namespace

std::optional<LookParams> decodeArtParams(Payload p, Generation g) {
    if (g == Generation::Before8) {
        if (p.size() < kArtParamsBefore8Size) return std::nullopt;
        // Both halves of the look are present here, whereas from 8.0 a report fills one and leaves
        // the other empty. A consumer should keep its current value for an empty half.
        return LookParams{0, {readArt(p, kArtParamsBefore8), readBorder(p, kBorderParamsBefore8)}};
    }
    if (p.size() < kArtFrom8Size) return std::nullopt;
    return LookParams{p[0], {readArt(p, kArtFrom8), std::nullopt}};
}

std::optional<LookParams> decodeBorderParams(Payload p) {
    if (p.size() < kBorderFrom8Size) return std::nullopt;
    return LookParams{p[0], {std::nullopt, readBorder(p, kBorderParamsFrom8)}};
}

// Every art field is decoded whether or not its bit is set, so the values mean something only
// together with the mask. From 8.0 the border's mask stays 0 and its values stay at their
// defaults.
std::optional<LookChange> decodeArtChange(Payload p, Generation g) {
    LookChange c;
    if (g == Generation::Before8) {
        if (p.size() < kArtChangeBefore8Size) return std::nullopt;
        const std::uint32_t m = u32At(p, 0);
        c.artMask = static_cast<std::uint8_t>(m & lookMask::kArtAll);
        // The art has seven bits, so the border's bit 0 is bit 7 of the whole. A mask of 0x81
        // gives artMask 1, the fill source, and borderMask 1, enabled.
        c.borderMask = static_cast<std::uint16_t>((m >> kBorderBitsBefore8) & lookMask::kBorderAll);
        c.art = readArt(p, kArtChangeBefore8);
        c.border = readBorder(p, kBorderChangeBefore8);
        return c;
    }
    if (p.size() < kArtFrom8Size) return std::nullopt;
    c.artMask = static_cast<std::uint8_t>(p[0] & lookMask::kArtAll);
    c.superSource = p[kArtChangeFrom8Id];
    c.art = readArt(p, kArtFrom8);
    return c;
}

std::optional<LookChange> decodeBorderChange(Payload p) {
    if (p.size() < kBorderFrom8Size) return std::nullopt;
    LookChange c;
    // With the border in its own command, its mask starts at bit 0 and needs no shift.
    c.borderMask = static_cast<std::uint16_t>(u16At(p, 0) & lookMask::kBorderAll);
    c.superSource = p[kBorderChangeFrom8Id];
    c.border = readBorder(p, kBorderChangeFrom8);
    return c;
}

// Before 8.0 there is no place for the id, so superSource is ignored; from 8.0 it is the border
// that is ignored, and encodeBorderParams has to carry it.
Bytes encodeArtParams(Generation g, int superSource, const SuperSourceArt& art, const SuperSourceBorder& border) {
    if (g == Generation::Before8) {
        Bytes out(kArtParamsBefore8Size, 0);
        writeArt(out, kArtParamsBefore8, art);
        writeBorder(out, kBorderParamsBefore8, border);
        return out;
    }
    Bytes out(kArtFrom8Size, 0);
    out[0] = static_cast<std::uint8_t>(superSource);
    writeArt(out, kArtFrom8, art);
    return out;
}

Bytes encodeBorderParams(int superSource, const SuperSourceBorder& border) {
    Bytes out(kBorderFrom8Size, 0);
    out[0] = static_cast<std::uint8_t>(superSource);
    writeBorder(out, kBorderParamsFrom8, border);
    return out;
}

Bytes encodeArtChange(Generation g, const LookChange& c) {
    if (g == Generation::Before8) {
        Bytes out(kArtChangeBefore8Size, 0);
        // The border's highest bit, 12, lands on bit 19, which is why the mask needs 32 bits.
        // Light altitude alone gives 0x80000, written as the halves 0x0008 and 0x0000.
        const std::uint32_t m = (c.artMask & lookMask::kArtAll) |
                                (static_cast<std::uint32_t>(c.borderMask & lookMask::kBorderAll) << kBorderBitsBefore8);
        putU16(out, 0, static_cast<int>(m >> 16));
        putU16(out, 2, static_cast<int>(m & 0xffff));
        writeArt(out, kArtChangeBefore8, c.art);
        writeBorder(out, kBorderChangeBefore8, c.border);
        return out;
    }
    Bytes out(kArtFrom8Size, 0);
    out[0] = static_cast<std::uint8_t>(c.artMask & lookMask::kArtAll);
    out[kArtChangeFrom8Id] = static_cast<std::uint8_t>(c.superSource);
    writeArt(out, kArtFrom8, c.art);
    return out;
}

Bytes encodeBorderChange(const LookChange& c) {
    Bytes out(kBorderFrom8Size, 0);
    putU16(out, 0, c.borderMask & lookMask::kBorderAll);
    out[kBorderChangeFrom8Id] = static_cast<std::uint8_t>(c.superSource);
    writeBorder(out, kBorderChangeFrom8, c.border);
    return out;
}

// A change with both masks empty appends nothing and still returns true, so true means that
// nothing was lost, not that the body grew.
bool appendLookChange(Bytes& body, Generation g, const LookChange& c) {
    const std::size_t before = body.size();
    bool fits = true;
    if (g == Generation::Before8) {
        // Border bits alone are enough to send the joint command; its art values go along with no
        // art bit set.
        if (c.artMask || c.borderMask) fits = appendCommand(body, "CSSc", encodeArtChange(g, c));
    } else {
        if (c.artMask) fits = appendCommand(body, "CSSc", encodeArtChange(g, c));
        if (fits && c.borderMask) fits = appendCommand(body, "CSBd", encodeBorderChange(c));
    }
    // When the art's command fitted but the border's did not, this takes the art's out again, so a
    // body never carries half a change.
    if (!fits) body.resize(before);
    return fits;
}

// Unlike a change, a report has no mask and sends all fields, with the same rollback to the old
// length when a command does not fit.
bool appendLookParams(Bytes& body, Generation g, int superSource, const SuperSourceArt& art,
                      const SuperSourceBorder& border) {
    const std::size_t before = body.size();
    bool fits = appendCommand(body, "SSrc", encodeArtParams(g, superSource, art, border));
    if (fits && g == Generation::From8) fits = appendCommand(body, "SSBd", encodeBorderParams(superSource, border));
    if (!fits) body.resize(before);
    return fits;
}

// Pairs with applyArtChange: applying the resulting mask to from, with the values of to, gives the
// art fields of to. A new field needs its bit here, in the apply function and in kArtAll, or it is
// silently left out. If only clip and invert differ, the mask is 16 + 64 = 80.
std::uint8_t artChangeMask(const SuperSourceArt& from, const SuperSourceArt& to) {
    std::uint8_t m = 0;
    if (from.fillSource != to.fillSource) m |= lookMask::kFillSource;
    if (from.keySource != to.keySource) m |= lookMask::kKeySource;
    if (from.option != to.option) m |= lookMask::kOption;
    if (from.preMultiplied != to.preMultiplied) m |= lookMask::kPreMultiplied;
    if (from.clip != to.clip) m |= lookMask::kClip;
    if (from.gain != to.gain) m |= lookMask::kGain;
    if (from.invertKey != to.invertKey) m |= lookMask::kInvertKey;
    return m;
}

// The border's counterpart, with 16 bits because its 13 fields do not fit in 8. Equal borders give
// 0, which makes appendLookChange skip the border's command from 8.0.
std::uint16_t borderChangeMask(const SuperSourceBorder& from, const SuperSourceBorder& to) {
    std::uint16_t m = 0;
    if (from.enabled != to.enabled) m |= lookMask::kEnabled;
    if (from.bevel != to.bevel) m |= lookMask::kBevel;
    if (from.outerWidth != to.outerWidth) m |= lookMask::kOuterWidth;
    if (from.innerWidth != to.innerWidth) m |= lookMask::kInnerWidth;
    if (from.outerSoftness != to.outerSoftness) m |= lookMask::kOuterSoftness;
    if (from.innerSoftness != to.innerSoftness) m |= lookMask::kInnerSoftness;
    if (from.bevelSoftness != to.bevelSoftness) m |= lookMask::kBevelSoftness;
    if (from.bevelPosition != to.bevelPosition) m |= lookMask::kBevelPosition;
    if (from.hue != to.hue) m |= lookMask::kHue;
    if (from.saturation != to.saturation) m |= lookMask::kSaturation;
    if (from.luma != to.luma) m |= lookMask::kLuma;
    if (from.lightDirection != to.lightDirection) m |= lookMask::kLightDirection;
    if (from.lightAltitude != to.lightAltitude) m |= lookMask::kLightAltitude;
    return m;
}

// The art is taken by value, so the caller's copy stays as it was and the result has to be stored.
SuperSourceArt applyArtChange(SuperSourceArt a, std::uint8_t m, const SuperSourceArt& v) {
    if (m & lookMask::kFillSource) a.fillSource = v.fillSource;
    if (m & lookMask::kKeySource) a.keySource = v.keySource;
    if (m & lookMask::kOption) a.option = v.option;
    if (m & lookMask::kPreMultiplied) a.preMultiplied = v.preMultiplied;
    if (m & lookMask::kClip) a.clip = v.clip;
    if (m & lookMask::kGain) a.gain = v.gain;
    if (m & lookMask::kInvertKey) a.invertKey = v.invertKey;
    return a;
}

// Fields without a bit keep the current value even if v holds another, which lets a sender leave
// unmasked fields at their defaults.
SuperSourceBorder applyBorderChange(SuperSourceBorder b, std::uint16_t m, const SuperSourceBorder& v) {
    if (m & lookMask::kEnabled) b.enabled = v.enabled;
    if (m & lookMask::kBevel) b.bevel = v.bevel;
    if (m & lookMask::kOuterWidth) b.outerWidth = v.outerWidth;
    if (m & lookMask::kInnerWidth) b.innerWidth = v.innerWidth;
    if (m & lookMask::kOuterSoftness) b.outerSoftness = v.outerSoftness;
    if (m & lookMask::kInnerSoftness) b.innerSoftness = v.innerSoftness;
    if (m & lookMask::kBevelSoftness) b.bevelSoftness = v.bevelSoftness;
    if (m & lookMask::kBevelPosition) b.bevelPosition = v.bevelPosition;
    if (m & lookMask::kHue) b.hue = v.hue;
    if (m & lookMask::kSaturation) b.saturation = v.saturation;
    if (m & lookMask::kLuma) b.luma = v.luma;
    if (m & lookMask::kLightDirection) b.lightDirection = v.lightDirection;
    if (m & lookMask::kLightAltitude) b.lightAltitude = v.lightAltitude;
    return b;
}

}  // namespace orvane::switcher
