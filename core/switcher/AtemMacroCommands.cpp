/*
 * Packs and unpacks the payloads of the macro pool's commands, looks up a video mode's frame rate,
 * and cuts a macro's bytes into pieces for transfer. Encoders start from a zeroed buffer and set
 * only the fields with a meaning, so gaps and padding go out as zeros. Decoders check the length
 * first and return nothing when it is short. Names and descriptions travel in two ways: in fixed
 * NUL-padded fields when uploading, and with explicit lengths in the pool's properties. No state
 * is kept between calls, so the order of a transfer's steps is up to the caller.
 */
#include "core/switcher/AtemMacroCommands.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/base/Utf8.h"

namespace orvane::switcher {

namespace {

// These sizes are exact for the encoders but only a minimum for the decoders, which accept longer
// payloads and ignore the rest.
constexpr std::size_t kUploadStartSize = 16;
constexpr std::size_t kChunkRequestSize = 12;
constexpr std::size_t kNameField = 64;
constexpr std::size_t kDescriptionField = 128;
// The texts end at 194; zeros fill the rest of the command's 212 bytes.
constexpr std::size_t kUploadDescriptionSize = 212;
constexpr std::size_t kDownloadStartSize = 12;
// The head of a properties command: four bytes that differ by command, then the two text lengths
// at 4 and 6.
constexpr std::size_t kTextsAt = 8;

// Whether a sleep in an interlaced mode counts frames or fields is not published
// (unconfirmed): taken as frames, half the field rate the mode's name gives.
constexpr bool kInterlacedSleepCountsFields = false;

struct VideoMode {
    motion::FrameRate frames;
    bool interlaced;
};

// Kept as whole-number fractions because 24000/1001 has no exact decimal form, and a rounded rate
// would drift over a long count of frames.
constexpr motion::FrameRate k2398{24000, 1001};
constexpr motion::FrameRate k2997{30000, 1001};
constexpr motion::FrameRate k5994{60000, 1001};

// By the mode's number: 525i59.94, 625i50, both again in 16:9, 720p50, 720p59.94, 1080i50,
// 1080i59.94, 1080p23.98 to 59.94, 2160p and 4320p the same six, 1080p30, 1080p60.
constexpr std::array<VideoMode, 28> kVideoModes{{
    {k2997, true},  {{25, 1}, true}, {k2997, true},  {{25, 1}, true}, {{50, 1}, false}, {k5994, false},
    {{25, 1}, true}, {k2997, true},                                                                      //
    {k2398, false}, {{24, 1}, false}, {{25, 1}, false}, {k2997, false}, {{50, 1}, false}, {k5994, false},  // 1080p
    {k2398, false}, {{24, 1}, false}, {{25, 1}, false}, {k2997, false}, {{50, 1}, false}, {k5994, false},  // 2160p
    {k2398, false}, {{24, 1}, false}, {{25, 1}, false}, {k2997, false}, {{50, 1}, false}, {k5994, false},  // 4320p
    {{30, 1}, false}, {{60, 1}, false},
}};

// High half first: 0x00012345 goes out as 00 01 23 45.
void putU32(std::span<std::uint8_t> p, std::size_t at, std::uint32_t v) {
    putU16(p, at, static_cast<int>(v >> 16));
    putU16(p, at + 2, static_cast<int>(v & 0xffff));
}
std::uint32_t u32At(Payload p, std::size_t at) { return (std::uint32_t{u16At(p, at)} << 16) | u16At(p, at + 2); }

// A NUL-padded text field.
std::string textField(Payload p, std::size_t at, std::size_t size) {
    // The caller must have checked that the payload covers the whole field, as subspan does not.
    const Payload field = p.subspan(at, size);
    // Without a NUL the search stops at the field's end and the full field is the text.
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return cleanText(field.first(static_cast<std::size_t>(end - field.begin())));
}

// Copies no terminator and checks no room. The buffer must be large enough, and the zeros already
// in it end the text.
void putText(std::span<std::uint8_t> p, std::size_t at, std::string_view text) {
    std::copy(text.begin(), text.end(), p.begin() + static_cast<std::ptrdiff_t>(at));
}

// Bytes 2 and 3 stay zero; the error and the data acknowledgement build on this and put their own
// value in byte 2.
Bytes idOnly(int transferId) {
    Bytes out(4, 0);
    putU16(out, 0, transferId);
    return out;
}

// A command of a fixed head and the name and description after it, padded to whole words.
Bytes withTexts(std::string_view name, std::string_view description) {
    const std::size_t size = kTextsAt + name.size() + description.size();
    // Rounds up to a multiple of 4: a name of 5 bytes and a description of 6 need 19 bytes and get
    // 20. The lengths written next let the reader leave out the padding.
    Bytes out((size + 3) / 4 * 4, 0);
    putU16(out, 4, static_cast<int>(name.size()));
    putU16(out, 6, static_cast<int>(description.size()));
    putText(out, kTextsAt, name);
    putText(out, kTextsAt + name.size(), description);
    return out;
}

// The name and description after a head, when both lie within the payload.
std::optional<std::pair<std::string, std::string>> readTexts(Payload p) {
    // Reads up to byte 7, so callers first check for kTextsAt bytes.
    const std::size_t nameLength = u16At(p, 4);
    const std::size_t descriptionLength = u16At(p, 6);
    // Trailing padding passes, since only a payload shorter than the two lengths claim is refused.
    if (p.size() < kTextsAt + nameLength + descriptionLength) return std::nullopt;
    return std::pair{cleanText(p.subspan(kTextsAt, nameLength)), cleanText(p.subspan(kTextsAt + nameLength, descriptionLength))};
}

}  // namespace

Bytes encodeUploadStart(const UploadStart& start) {
    Bytes out(kUploadStartSize, 0);
    putU16(out, 0, start.transferId);
    putU16(out, 2, kMacroStore);
    putU16(out, 6, start.slot);
    putU32(out, 8, start.size);
    putU16(out, 12, kMacroUploadMode);
    return out;
}

Bytes encodeChunkRequest(const ChunkRequest& request) {
    Bytes out(kChunkRequestSize, 0);
    putU16(out, 0, request.transferId);
    putU16(out, 6, request.chunkSize);
    putU16(out, 8, request.chunkCount);
    return out;
}

Bytes encodeUploadDescription(const UploadDescription& description) {
    Bytes out(kUploadDescriptionSize, 0);
    putU16(out, 0, description.transferId);
    // The limits, 63 and 127 bytes, are one less than the fields, so a NUL always follows the text
    // for textField to stop at.
    putText(out, 2, utf8Prefix(description.name, kMacroNameBytes));
    putText(out, 2 + kNameField, utf8Prefix(description.description, kMacroDescriptionBytes));
    return out;
}

Bytes encodeTransferData(const TransferData& data) {
    Bytes out(4 + data.body.size(), 0);
    putU16(out, 0, data.transferId);
    // The length has 16 bits, so a body must not exceed 65535 bytes. Chunks cut for a size from
    // decodeChunkRequest stay within that.
    putU16(out, 2, static_cast<int>(data.body.size()));
    std::copy(data.body.begin(), data.body.end(), out.begin() + 4);
    return out;
}

Bytes encodeTransferDone(int transferId) { return idOnly(transferId); }

Bytes encodeTransferError(const TransferError& error) {
    Bytes out = idOnly(error.transferId);
    out[2] = static_cast<std::uint8_t>(error.code);
    return out;
}

Bytes encodeTransferAbort(int transferId) { return idOnly(transferId); }

Bytes encodeDownloadStart(const DownloadStart& start) {
    Bytes out(kDownloadStartSize, 0);
    putU16(out, 0, start.transferId);
    putU16(out, 2, kMacroStore);
    putU16(out, 6, start.slot);
    putU16(out, 8, kMacroDownloadType);
    return out;
}

Bytes encodeDataAck(const DataAck& ack) {
    Bytes out = idOnly(ack.transferId);
    out[2] = static_cast<std::uint8_t>(ack.slot);
    return out;
}

Bytes encodeMacroAction(const MacroActionCommand& command) {
    Bytes out(4, 0);
    putU16(out, 0, command.index);
    out[2] = static_cast<std::uint8_t>(command.action);
    return out;
}

Bytes encodeMacroRunStatus(const MacroRunStatus& status) {
    Bytes out(4, 0);
    // Running is bit 0 and waiting bit 1, so a macro that is both gives 3.
    out[0] = static_cast<std::uint8_t>((status.running ? 1 : 0) | (status.waiting ? 2 : 0));
    out[1] = status.loop ? 1 : 0;
    putU16(out, 2, status.index);
    return out;
}

Bytes encodeMacroProperties(const MacroProperties& properties) {
    // The texts come first because withTexts creates the buffer; it leaves bytes 0 to 3 for the
    // fields set here.
    Bytes out = withTexts(properties.name, properties.description);
    putU16(out, 0, properties.index);
    out[2] = properties.used ? 1 : 0;
    out[3] = properties.unsupportedOps ? 1 : 0;
    return out;
}

Bytes encodeMacroPropertiesChange(const MacroPropertiesChange& change) {
    Bytes out = withTexts(change.name, change.description);
    out[0] = change.mask;
    // The index sits at 2 here but at 0 in the report of the properties, as the mask takes the
    // first byte.
    putU16(out, 2, change.index);
    return out;
}

Bytes encodeMacroPoolSize(int size) {
    Bytes out(4, 0);
    out[0] = static_cast<std::uint8_t>(size);
    return out;
}

Bytes encodeVideoMode(int mode) {
    Bytes out(4, 0);
    out[0] = static_cast<std::uint8_t>(mode);
    return out;
}

std::optional<UploadStart> decodeUploadStart(Payload p) {
    if (p.size() < kUploadStartSize) return std::nullopt;
    // The store and the mode are neither checked nor passed on.
    return UploadStart{u16At(p, 0), u16At(p, 6), u32At(p, 8)};
}

std::optional<ChunkRequest> decodeChunkRequest(Payload p) {
    if (p.size() < kChunkRequestSize) return std::nullopt;
    return ChunkRequest{u16At(p, 0), u16At(p, 6), u16At(p, 8)};
}

std::optional<UploadDescription> decodeUploadDescription(Payload p) {
    if (p.size() < kUploadDescriptionSize) return std::nullopt;
    return UploadDescription{u16At(p, 0), textField(p, 2, kNameField), textField(p, 2 + kNameField, kDescriptionField)};
}

std::optional<TransferData> decodeTransferData(Payload p) {
    if (p.size() < 4) return std::nullopt;
    const std::size_t length = u16At(p, 2);
    // A second check, because the first only covers the head and the length comes from the payload
    // itself. Bytes after the body are dropped.
    if (p.size() < 4 + length) return std::nullopt;
    const Payload body = p.subspan(4, length);
    // Copies the body, so the result stays valid after the payload's buffer is gone.
    return TransferData{u16At(p, 0), Bytes(body.begin(), body.end())};
}

std::optional<int> decodeTransferDone(Payload p) {
    // Asks only for the two bytes it reads, although the encoder sends four.
    if (p.size() < 2) return std::nullopt;
    return u16At(p, 0);
}

std::optional<TransferError> decodeTransferError(Payload p) {
    if (p.size() < 3) return std::nullopt;
    return TransferError{u16At(p, 0), p[2]};
}

std::optional<int> decodeTransferAbort(Payload p) { return decodeTransferDone(p); }

std::optional<DownloadStart> decodeDownloadStart(Payload p) {
    if (p.size() < kDownloadStartSize) return std::nullopt;
    return DownloadStart{u16At(p, 0), u16At(p, 6)};
}

std::optional<DataAck> decodeDataAck(Payload p) {
    if (p.size() < 3) return std::nullopt;
    return DataAck{u16At(p, 0), p[2]};
}

std::optional<MacroActionCommand> decodeMacroAction(Payload p) {
    if (p.size() < 3) return std::nullopt;
    // The byte is not compared with the named actions, so 2 comes out as a MacroAction without a
    // name and a switch over it needs a default.
    return MacroActionCommand{u16At(p, 0), static_cast<MacroAction>(p[2])};
}

std::optional<MacroRunStatus> decodeMacroRunStatus(Payload p) {
    if (p.size() < 4) return std::nullopt;
    return MacroRunStatus{(p[0] & 1) != 0, (p[0] & 2) != 0, p[1] != 0, u16At(p, 2)};
}

std::optional<MacroProperties> decodeMacroProperties(Payload p) {
    if (p.size() < kTextsAt) return std::nullopt;
    auto texts = readTexts(p);
    if (!texts) return std::nullopt;
    return MacroProperties{u16At(p, 0), p[2] != 0, p[3] != 0, std::move(texts->first), std::move(texts->second)};
}

std::optional<MacroPropertiesChange> decodeMacroPropertiesChange(Payload p) {
    if (p.size() < kTextsAt) return std::nullopt;
    auto texts = readTexts(p);
    if (!texts) return std::nullopt;
    return MacroPropertiesChange{p[0], u16At(p, 2), std::move(texts->first), std::move(texts->second)};
}

std::optional<int> decodeMacroPoolSize(Payload p) {
    if (p.empty()) return std::nullopt;
    return p[0];
}

std::optional<int> decodeVideoMode(Payload p) {
    if (p.empty()) return std::nullopt;
    return p[0];
}

std::optional<motion::FrameRate> videoModeFrameRate(int mode) {
    // Known modes are 0 to 27, the table's indexes; the check for negatives must come before the
    // cast to an unsigned index.
    if (mode < 0 || mode >= int(kVideoModes.size())) return std::nullopt;
    const VideoMode& m = kVideoModes[std::size_t(mode)];
    motion::FrameRate rate = m.frames;
    // Has no effect while the constant is false: mode 7 gives 30000/1001. With it true, the same
    // mode would give 60000/1001.
    if (m.interlaced && kInterlacedSleepCountsFields) rate.numerator *= 2;
    return rate;
}

Result<std::vector<Bytes>> macroChunks(std::span<const std::uint8_t> macro, int chunkSize) {
    // Rounds down to whole 8 bytes: 1396 becomes 1392. A size of zero or less gives 0, so the
    // first op is refused, while an empty macro still yields an empty list.
    const std::size_t limit = chunkSize > 0 ? std::size_t(chunkSize) / 8 * 8 : 0;
    std::vector<Bytes> chunks;
    Bytes body;
    std::size_t at = 0;
    while (at < macro.size()) {
        // An op's head must be there in full before its length is read. The subtraction cannot
        // wrap, as at is below the size.
        if (macro.size() - at < 4) return Error{"The macro's bytes end inside an op"};
        // The length is little-endian, unlike the command fields, and counts the op's own head.
        const std::size_t length = macro[at] | (macro[at + 1] << 8);
        // A length under 4 could not even hold the head, and 0 would keep the loop on the same op
        // forever.
        if (length < 4 || macro.size() - at < length) return Error{"The macro's bytes end inside an op"};
        if (length > limit) {
            return Error{"The switcher asks for chunks of " + std::to_string(chunkSize) + " bytes, too small for one op"};
        }
        // Closes the body before an op that would overflow it. With a limit of 24, ops of 8, 12
        // and 8 bytes give chunks of 20 and 8. The closed body is never empty, since the op alone
        // fits the limit, and exchange leaves a fresh one to fill.
        if (body.size() + length > limit) chunks.push_back(std::exchange(body, {}));
        body.insert(body.end(), macro.begin() + static_cast<std::ptrdiff_t>(at),
                    macro.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    }
    // The last body is still open when the loop ends; without this the macro's tail would be
    // missing.
    if (!body.empty()) chunks.push_back(std::move(body));
    return chunks;
}

}  // namespace orvane::switcher
