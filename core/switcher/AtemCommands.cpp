/*
 * Turns switcher command payloads into plain structs and back, for both protocol generations. Box
 * reports and box changes share readBox and writeBox, which take their offsets from a layout
 * chosen by generation and by kind of command. Decoders check the length before they read a field,
 * and encoders start from zeroed bytes, so places without a field stay 0. changeMask and
 * applyChange are the two ends of a box change: one finds the fields that differ, the other
 * applies the marked ones. Nothing is remembered between calls, so the caller has to pass the
 * matching generation or version.
 */
#include "core/switcher/AtemCommands.h"

#include <algorithm>

namespace orvane::switcher {

namespace {

// Where the fields of a box command sit; the generations differ only in these offsets.
struct BoxLayout {
    // Both the least length a decoder accepts and the length an encoder writes, so it has to reach
    // past the two bytes of the last field.
    std::size_t size;
    int superSource;  // -1: the generation has only SuperSource 0
    // box, enabled and cropped take one byte, the others two.
    std::size_t box, enabled, source, x, y, scale, cropped, top, bottom, left, right;
};

// The numbers follow the member order of BoxLayout. Here right sits at 18 and fills the 20 bytes;
// in kParamsFrom8 it sits at 20, which leaves the last two of 24 bytes unused.
constexpr BoxLayout kParamsBefore8{20, -1, 0, 1, 2, 4, 6, 8, 10, 12, 14, 16, 18};
constexpr BoxLayout kParamsFrom8{24, 0, 1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20};
// A change starts with its two-byte mask, so its first field sits at 2.
constexpr BoxLayout kChangeBefore8{24, -1, 2, 3, 4, 6, 8, 10, 12, 14, 16, 18, 20};
constexpr BoxLayout kChangeFrom8{24, 2, 3, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22};

const BoxLayout& paramsLayout(Generation g) { return g == Generation::From8 ? kParamsFrom8 : kParamsBefore8; }
const BoxLayout& changeLayout(Generation g) { return g == Generation::From8 ? kChangeFrom8 : kChangeBefore8; }

// Reads the box fields; values outside the switcher's ranges are brought into them.
SuperSourceBox readBox(Payload p, const BoxLayout& l, bool* cropped) {
    // There is no length check here: the caller must have compared the payload with l.size first.
    SuperSourceBox b;
    b.id = p[l.box];
    b.enabled = p[l.enabled] != 0;
    b.source = u16At(p, l.source);
    // Positions are read as signed numbers and need both limits; the crops below are unsigned, so
    // an upper limit is enough.
    b.x = std::clamp<int>(i16At(p, l.x), -geometry::kXLimit, geometry::kXLimit);
    b.y = std::clamp<int>(i16At(p, l.y), -geometry::kYLimit, geometry::kYLimit);
    b.size = std::clamp<int>(u16At(p, l.scale), geometry::kSizeMin, geometry::kSizeMax);
    *cropped = p[l.cropped] != 0;
    b.cropTop = std::min<int>(u16At(p, l.top), geometry::kVerticalCropRange);
    b.cropBottom = std::min<int>(u16At(p, l.bottom), geometry::kVerticalCropRange);
    b.cropLeft = std::min<int>(u16At(p, l.left), geometry::kHorizontalCropRange);
    b.cropRight = std::min<int>(u16At(p, l.right), geometry::kHorizontalCropRange);
    return b;
}

void writeBox(std::span<std::uint8_t> p, const BoxLayout& l, int superSource, const SuperSourceBox& b, bool cropped) {
    // For a generation without the id in its box commands, superSource is dropped. The mask of a
    // change is not written here but by encodeBoxChange.
    if (l.superSource >= 0) p[static_cast<std::size_t>(l.superSource)] = static_cast<std::uint8_t>(superSource);
    p[l.box] = static_cast<std::uint8_t>(b.id);
    p[l.enabled] = b.enabled ? 1 : 0;
    putU16(p, l.source, b.source);
    putU16(p, l.x, b.x);
    putU16(p, l.y, b.y);
    putU16(p, l.scale, b.size);
    p[l.cropped] = cropped ? 1 : 0;
    putU16(p, l.top, b.cropTop);
    putU16(p, l.bottom, b.cropBottom);
    putU16(p, l.left, b.cropLeft);
    putU16(p, l.right, b.cropRight);
}

// In UTF-8 the bytes after the first of a character have the top bits 10.
bool isContinuation(std::uint8_t c) { return (c & 0xc0) == 0x80; }

// Where the input properties carry the source-availability bits.
constexpr std::size_t kAvailabilityAt = 34;

}  // namespace

// The minor number counts only within major 2: 2.27 is Before8, while 2.28 and 3.0 are From8.
Generation generationOf(Version v) {
    return v.major > 2 || (v.major == 2 && v.minor >= 28) ? Generation::From8 : Generation::Before8;
}

std::optional<Version> decodeVersion(Payload p) {
    if (p.size() < 4) return std::nullopt;
    return Version{u16At(p, 0), u16At(p, 2)};
}

std::optional<std::string> decodeProductName(Payload p) {
    if (p.empty()) return std::nullopt;
    // The name ends at the first zero or after 40 bytes, whichever comes first; a shorter payload
    // is taken as it is.
    const Payload field = p.first(std::min<std::size_t>(p.size(), 40));
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return cleanText(field.first(static_cast<std::size_t>(end - field.begin())));
}

std::optional<int> decodeTopologySuperSources(Payload p, Version version) {
    // The count sits at byte 11 from 2.30 on and at byte 10 up to 2.29. This is not the border of
    // generationOf: 2.28 is From8 and still uses byte 10. encodeTopology makes the same choice, so
    // the two must change together.
    const std::size_t at = version.major > 2 || (version.major == 2 && version.minor > 29) ? 11 : 10;
    if (p.size() <= at) return std::nullopt;
    return p[at];
}

std::optional<std::pair<int, int>> decodeSuperSourceConfig(Payload p, Generation g) {
    // The older form holds just the box count, which belongs to SuperSource 0.
    if (g == Generation::Before8) {
        if (p.empty()) return std::nullopt;
        return std::pair{0, static_cast<int>(p[0])};
    }
    if (p.size() < 3) return std::nullopt;
    return std::pair{static_cast<int>(p[0]), static_cast<int>(p[2])};
}

std::optional<InputProperties> decodeInputProperties(Payload p) {
    // Two bytes of id, 20 of long name and 4 of short name; this check keeps the subspans below in
    // range.
    if (p.size() < 26) return std::nullopt;
    InputProperties input;
    input.id = u16At(p, 0);
    const auto text = [&](std::size_t at, std::size_t len) {
        const Payload field = p.subspan(at, len);
        // A name that fills its field has no closing zero; find then gives the end and the whole
        // field is used.
        const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
        return cleanText(field.first(static_cast<std::size_t>(end - field.begin())));
    };
    input.longName = text(2, 20);
    input.shortName = text(22, 4);
    // A payload of 26 to 34 bytes is still a valid input, just without availability.
    if (p.size() > kAvailabilityAt) input.availability = p[kAvailabilityAt];
    return input;
}

std::optional<BoxParams> decodeBoxParams(Payload p, Generation g) {
    const BoxLayout& l = paramsLayout(g);
    if (p.size() < l.size) return std::nullopt;
    BoxParams params;
    params.superSource = l.superSource >= 0 ? p[static_cast<std::size_t>(l.superSource)] : 0;
    params.box = readBox(p, l, &params.cropped);
    return params;
}

std::optional<BoxChange> decodeBoxChange(Payload p, Generation g) {
    const BoxLayout& l = changeLayout(g);
    if (p.size() < l.size) return std::nullopt;
    BoxChange change;
    // Bits outside the ten known fields are dropped.
    change.mask = static_cast<std::uint16_t>(u16At(p, 0) & mask::kAll);
    change.superSource = l.superSource >= 0 ? p[static_cast<std::size_t>(l.superSource)] : 0;
    // All fields are filled, also those whose mask bit is unset, so a reader must look at the mask
    // before using one.
    change.box = readBox(p, l, &change.cropped);
    return change;
}

std::optional<MixEffectSource> decodeMixEffectSource(Payload p) {
    if (p.size() < 4) return std::nullopt;
    return MixEffectSource{p[0], u16At(p, 2)};
}

namespace {
constexpr std::uint8_t kTallyProgram = 1 << 0;
constexpr std::uint8_t kTallyPreview = 1 << 1;
constexpr std::size_t kTallyEntry = 3;
}  // namespace

std::optional<std::vector<SourceTally>> decodeTallyBySource(Payload p) {
    if (p.size() < 2) return std::nullopt;
    const std::size_t count = u16At(p, 0);
    // Bytes beyond the entries are accepted, since payloads come padded: 3 entries need 11 bytes
    // and arrive as 12.
    if (p.size() < 2 + count * kTallyEntry) return std::nullopt;
    std::vector<SourceTally> tally;
    tally.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 2 + i * kTallyEntry;
        const std::uint8_t flags = p[at + 2];
        tally.push_back({u16At(p, at), (flags & kTallyProgram) != 0, (flags & kTallyPreview) != 0});
    }
    return tally;
}

Bytes encodeVersion(Version v) {
    Bytes out(4);
    putU16(out, 0, v.major);
    putU16(out, 2, v.minor);
    return out;
}

Bytes encodeProductName(const std::string& name) {
    Bytes out(44, 0);
    // At most 39 bytes, so a zero always remains within the 40 that decodeProductName looks at.
    // The cut counts bytes, not characters.
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 39), out.begin());
    return out;
}

std::optional<int> decodeTopologyMixEffects(Payload p) {
    if (p.empty()) return std::nullopt;
    return p[0];
}

Bytes encodeTopology(Version version, int superSources, int mixEffects) {
    Bytes out(24, 0);
    out[0] = static_cast<std::uint8_t>(mixEffects);
    out[1] = 40;  // sources
    // The same border as in decodeTopologySuperSources, which reads this byte back.
    const std::size_t at = version.major > 2 || (version.major == 2 && version.minor > 29) ? 11 : 10;
    out[at] = static_cast<std::uint8_t>(superSources);
    return out;
}

Bytes encodeSuperSourceConfig(Generation g, int superSource, int boxCount) {
    Bytes out(4, 0);
    if (g == Generation::Before8) {
        out[0] = static_cast<std::uint8_t>(boxCount);
    } else {
        out[0] = static_cast<std::uint8_t>(superSource);
        out[2] = static_cast<std::uint8_t>(boxCount);
    }
    return out;
}

Bytes encodeInputProperties(const InputProperties& input) {
    Bytes out(36, 0);
    putU16(out, 0, input.id);
    // One byte of the 20 stays zero as the end of the long name; the short name may fill all four
    // of its bytes.
    std::copy_n(input.longName.begin(), std::min<std::size_t>(input.longName.size(), 19), out.begin() + 2);
    std::copy_n(input.shortName.begin(), std::min<std::size_t>(input.shortName.size(), 4), out.begin() + 22);
    // Missing availability is written as 0, so decoding this payload gives 0 and not an empty
    // value.
    out[kAvailabilityAt] = input.availability.value_or(0);
    return out;
}

Bytes encodeBoxParams(Generation g, const BoxParams& params) {
    const BoxLayout& l = paramsLayout(g);
    Bytes out(l.size, 0);
    writeBox(out, l, params.superSource, params.box, params.cropped);
    return out;
}

Bytes encodeBoxChange(Generation g, const BoxChange& change) {
    const BoxLayout& l = changeLayout(g);
    Bytes out(l.size, 0);
    // The box fields are written whatever the mask says; the mask tells the receiver which of them
    // count.
    putU16(out, 0, change.mask);
    writeBox(out, l, change.superSource, change.box, change.cropped);
    return out;
}

Bytes encodeMixEffectSource(const MixEffectSource& input) {
    Bytes out(4, 0);
    out[0] = static_cast<std::uint8_t>(input.mixEffect);
    putU16(out, 2, input.source);
    return out;
}

Bytes encodeTallyBySource(std::span<const SourceTally> tally) {
    // Padded to whole words, as the switcher pads its payloads.
    const std::size_t size = 2 + tally.size() * kTallyEntry;
    // Adding 3 before the division rounds up to a multiple of 4: one entry makes 5 bytes and
    // becomes 8, none makes 2 and becomes 4.
    Bytes out((size + 3) / 4 * 4, 0);
    putU16(out, 0, static_cast<int>(tally.size()));
    for (std::size_t i = 0; i < tally.size(); ++i) {
        const std::size_t at = 2 + i * kTallyEntry;
        putU16(out, at, tally[i].source);
        out[at + 2] = static_cast<std::uint8_t>((tally[i].program ? kTallyProgram : 0) | (tally[i].preview ? kTallyPreview : 0));
    }
    return out;
}

bool isCropped(const SuperSourceBox& b) { return b.cropTop || b.cropBottom || b.cropLeft || b.cropRight; }

SuperSourceBox shownBox(const BoxParams& params) {
    SuperSourceBox b = params.box;
    if (!params.cropped) b.cropTop = b.cropBottom = b.cropLeft = b.cropRight = 0;
    return b;
}

// Compares what is shown, so a box held by the switcher should pass through shownBox first. The
// box id is not compared.
std::uint16_t changeMask(const SuperSourceBox& from, const SuperSourceBox& to) {
    std::uint16_t m = 0;
    if (from.enabled != to.enabled) m |= mask::kEnabled;
    if (from.source != to.source) m |= mask::kSource;
    if (from.x != to.x) m |= mask::kX;
    if (from.y != to.y) m |= mask::kY;
    if (from.size != to.size) m |= mask::kSize;
    if (isCropped(from) != isCropped(to)) m |= mask::kCropped;
    if (from.cropTop != to.cropTop) m |= mask::kTop;
    if (from.cropBottom != to.cropBottom) m |= mask::kBottom;
    if (from.cropLeft != to.cropLeft) m |= mask::kLeft;
    if (from.cropRight != to.cropRight) m |= mask::kRight;
    // Going from no crop to a top crop of 500 gives 0x3e0: the crop bit and all four sides, though
    // three of them are 0 in both boxes.
    if (!isCropped(from) && isCropped(to)) m |= mask::kTop | mask::kBottom | mask::kLeft | mask::kRight;
    return m;
}

// Neither the SuperSource nor the box id is checked against the change, so the caller must pick
// the box it is meant for.
BoxParams applyChange(BoxParams current, const BoxChange& c) {
    SuperSourceBox& b = current.box;
    const SuperSourceBox& v = c.box;
    if (c.mask & mask::kEnabled) b.enabled = v.enabled;
    if (c.mask & mask::kSource) b.source = v.source;
    if (c.mask & mask::kX) b.x = v.x;
    if (c.mask & mask::kY) b.y = v.y;
    if (c.mask & mask::kSize) b.size = v.size;
    if (c.mask & mask::kTop) b.cropTop = v.cropTop;
    if (c.mask & mask::kBottom) b.cropBottom = v.cropBottom;
    if (c.mask & mask::kLeft) b.cropLeft = v.cropLeft;
    if (c.mask & mask::kRight) b.cropRight = v.cropRight;
    // Turning cropping off alone leaves the four sides as they were; shownBox is what hides them.
    if (c.mask & mask::kCropped) current.cropped = c.cropped;
    return current;
}

std::string cleanText(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t c = bytes[i];
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            // Control characters and DEL become '?' too, although they are valid UTF-8.
            out.push_back(c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c));
            ++i;
            continue;
        }
        // The first byte tells how many bytes follow and holds the top bits of the code point. A
        // byte that fits none of the three forms leaves extra at 0 and counts as invalid.
        if ((c & 0xe0) == 0xc0) extra = 1, cp = c & 0x1f;
        else if ((c & 0xf0) == 0xe0) extra = 2, cp = c & 0x0f;
        else if ((c & 0xf8) == 0xf0) extra = 3, cp = c & 0x07;
        bool valid = extra > 0;
        if (valid) {
            for (std::size_t k = 1; k <= extra; ++k) {
                // The length is tested first, so a character cut off at the end of the field is
                // refused without reading past it.
                if (i + k >= bytes.size() || !isContinuation(bytes[i + k])) {
                    valid = false;
                    break;
                }
                // Each further byte adds six bits: c3 a9 starts with 3 and becomes 0xe9.
                cp = (cp << 6) | (bytes[i + k] & 0x3f);
            }
        }
        // Overlong forms, surrogates and values past the last code point are not characters.
        static constexpr std::uint32_t kMinForLength[4] = {0, 0x80, 0x800, 0x10000};
        if (valid && (cp < kMinForLength[extra] || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff)) valid = false;
        if (!valid) {
            out.push_back('?');
            // Just one byte is skipped, so what follows a broken start is looked at afresh: c3 41
            // becomes "?A", and the overlong c0 80 becomes two '?'.
            ++i;
            continue;
        }
        // The original bytes are copied unchanged. As a refused byte also gives one '?', the
        // result is as long as the input and the reserve is enough.
        out.append(reinterpret_cast<const char*>(bytes.data() + i), extra + 1);
        i += extra + 1;
    }
    return out;
}

}  // namespace orvane::switcher
