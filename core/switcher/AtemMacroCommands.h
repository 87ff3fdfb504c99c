#pragma once

// The commands of the switcher's macro pool: the file transfer that uploads and downloads a
// macro's bytes, running and stopping a macro, the pool's slots and size, and the video
// mode whose frames a macro's sleeps count. Big-endian like every command; decoders answer
// nothing when a payload is too short for its fields.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Result.h"
#include "core/motion/FrameRate.h"
#include "core/switcher/AtemCommands.h"

namespace orvane::switcher {

// The transfer's store for the macro pool (it needs no lock), the mode of an upload and the
// type of a download.
inline constexpr int kMacroStore = 0xFFFF;
inline constexpr int kMacroUploadMode = 0x0300;
inline constexpr int kMacroDownloadType = 0x03FE;
// The longest name and description an upload carries, in bytes.
inline constexpr std::size_t kMacroNameBytes = 63;
inline constexpr std::size_t kMacroDescriptionBytes = 127;

// FTSD, client to switcher: an upload of size bytes into slot (from 0) begins.
struct UploadStart {
    int transferId = 0;
    int slot = 0;
    std::uint32_t size = 0;
    friend bool operator==(const UploadStart&, const UploadStart&) = default;
};

// FTCD, switcher to client: send up to chunkCount chunks of up to chunkSize bytes.
struct ChunkRequest {
    int transferId = 0;
    int chunkSize = 0;
    int chunkCount = 0;
    friend bool operator==(const ChunkRequest&, const ChunkRequest&) = default;
};

// FTFD, client to switcher after the first FTCD: the macro's name and description.
struct UploadDescription {
    int transferId = 0;
    std::string name;
    std::string description;
    friend bool operator==(const UploadDescription&, const UploadDescription&) = default;
};

// FTDa, either way: one chunk of the macro's bytes.
struct TransferData {
    int transferId = 0;
    Bytes body;
    friend bool operator==(const TransferData&, const TransferData&) = default;
};

// FTDE, switcher to client.
struct TransferError {
    int transferId = 0;
    int code = 0;
    friend bool operator==(const TransferError&, const TransferError&) = default;
};
inline constexpr int kTransferTryAgain = 1;  // send the FTSD again
inline constexpr int kTransferNotFound = 2;  // not found or invalid; an empty slot on download

// FTSU, client to switcher: a download of slot begins.
struct DownloadStart {
    int transferId = 0;
    int slot = 0;
    friend bool operator==(const DownloadStart&, const DownloadStart&) = default;
};

// FTUA, client to switcher: a downloaded chunk arrived.
struct DataAck {
    int transferId = 0;
    int slot = 0;
    friend bool operator==(const DataAck&, const DataAck&) = default;
};

enum class MacroAction : std::uint8_t { Run = 0, Stop = 1, Continue = 4, Delete = 5 };
// Stop and continue name no slot.
inline constexpr int kNoMacro = 0xFFFF;

// MAct, client to switcher.
struct MacroActionCommand {
    int index = kNoMacro;
    MacroAction action = MacroAction::Stop;
    friend bool operator==(const MacroActionCommand&, const MacroActionCommand&) = default;
};

// MRPr, switcher to client: which macro runs, if one does.
struct MacroRunStatus {
    bool running = false;
    bool waiting = false;
    bool loop = false;
    int index = kNoMacro;
    friend bool operator==(const MacroRunStatus&, const MacroRunStatus&) = default;
};

// MPrp, switcher to client: one slot of the pool.
struct MacroProperties {
    int index = 0;
    bool used = false;
    bool unsupportedOps = false;
    std::string name;
    std::string description;
    friend bool operator==(const MacroProperties&, const MacroProperties&) = default;
};

// CMPr, client to switcher: a slot's name, description or both, by mask.
struct MacroPropertiesChange {
    std::uint8_t mask = 0;
    int index = 0;
    std::string name;
    std::string description;
    friend bool operator==(const MacroPropertiesChange&, const MacroPropertiesChange&) = default;
};
inline constexpr std::uint8_t kMacroNameMask = 1 << 0;
inline constexpr std::uint8_t kMacroDescriptionMask = 1 << 1;

Bytes encodeUploadStart(const UploadStart& start);
Bytes encodeChunkRequest(const ChunkRequest& request);
// The name and description cut to what the switcher keeps, never inside a character.
Bytes encodeUploadDescription(const UploadDescription& description);
Bytes encodeTransferData(const TransferData& data);
Bytes encodeTransferDone(int transferId);
Bytes encodeTransferError(const TransferError& error);
Bytes encodeTransferAbort(int transferId);
Bytes encodeDownloadStart(const DownloadStart& start);
Bytes encodeDataAck(const DataAck& ack);
Bytes encodeMacroAction(const MacroActionCommand& command);
Bytes encodeMacroRunStatus(const MacroRunStatus& status);
Bytes encodeMacroProperties(const MacroProperties& properties);
Bytes encodeMacroPropertiesChange(const MacroPropertiesChange& change);
Bytes encodeMacroPoolSize(int size);
Bytes encodeVideoMode(int mode);

std::optional<UploadStart> decodeUploadStart(Payload p);
std::optional<ChunkRequest> decodeChunkRequest(Payload p);
std::optional<UploadDescription> decodeUploadDescription(Payload p);
// Nothing also when the body's length reaches past the payload.
std::optional<TransferData> decodeTransferData(Payload p);
std::optional<int> decodeTransferDone(Payload p);
std::optional<TransferError> decodeTransferError(Payload p);
std::optional<int> decodeTransferAbort(Payload p);
std::optional<DownloadStart> decodeDownloadStart(Payload p);
std::optional<DataAck> decodeDataAck(Payload p);
std::optional<MacroActionCommand> decodeMacroAction(Payload p);
std::optional<MacroRunStatus> decodeMacroRunStatus(Payload p);
// Nothing also when the texts reach past the payload.
std::optional<MacroProperties> decodeMacroProperties(Payload p);
std::optional<MacroPropertiesChange> decodeMacroPropertiesChange(Payload p);
std::optional<int> decodeMacroPoolSize(Payload p);
std::optional<int> decodeVideoMode(Payload p);

// The frame rate whose frames a macro's sleep counts in a video mode; nothing for a mode
// this program does not know.
std::optional<motion::FrameRate> videoModeFrameRate(int mode);

// A macro's bytes cut into FTDa bodies for a chunk size: each at most the chunk size
// rounded down to whole 8 bytes, cut only between ops. Refused when an op does not fit a
// body, or the bytes are not whole ops.
Result<std::vector<Bytes>> macroChunks(std::span<const std::uint8_t> macro, int chunkSize);

}  // namespace orvane::switcher
