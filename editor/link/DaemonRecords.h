#pragma once

// The records the editor exchanges with the daemon, how they are read from its answers
// and how request bodies are built. Presets stay JSON records so that unknown members
// and member order pass through untouched.

#include "core/base/Result.h"
#include "core/geometry/ArtAndBorder.h"
#include "core/records/PresetSummary.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::link {

using Json = nlohmann::ordered_json;

struct DaemonStatus {
    QString mode;
    QString connection;
    std::optional<QString> productIdentifier;
    std::optional<QString> updatedAt;
    // Something about the library the daemon wants the operator to know, such as stored
    // presets it could not read; absent when all is well.
    std::optional<QString> libraryWarning;
    // Not on the wire: the client made this status up because the daemon did not answer.
    bool offline = false;
    friend bool operator==(const DaemonStatus&, const DaemonStatus&) = default;
};

struct CompanionStatus {
    QStringList verifiedPresetIds;
};

struct DaemonSettings {
    int frameRateHz = 50;
    // Left out of a request when absent, so a caller can send the rate alone.
    std::optional<QString> atemHost;
    // Read only: the SuperSource the daemon uses when a request names none; absent from a
    // daemon that has no such setting.
    std::optional<int> superSourceId{};
    friend bool operator==(const DaemonSettings&, const DaemonSettings&) = default;
};

struct SwitcherInput {
    SwitcherInput() = default;
    SwitcherInput(int i, QString shortText, QString longText, bool inBox = true, bool asArt = true)
        : id(i), shortName(std::move(shortText)), longName(std::move(longText)), inSuperSourceBox(inBox),
          asSuperSourceArt(asArt) {}

    int id = 0;
    QString shortName;
    QString longName;
    // Where the switcher lets it be shown; true when the daemon does not say.
    bool inSuperSourceBox = true;
    bool asSuperSourceArt = true;
    friend bool operator==(const SwitcherInput&, const SwitcherInput&) = default;
};

struct SuperSourceState {
    int id = 0;
    Json boxes = Json::array();
    // The art and border the daemon reports; a part it does not report is absent.
    geometry::SuperSourceLook look{};
};

struct SwitcherState {
    std::vector<SwitcherInput> inputs;
    std::vector<SuperSourceState> superSources;
    // The boxes of SuperSource 0, or nothing when the switcher reported none.
    std::optional<Json> superSourceZeroBoxes() const;
    // SuperSource id, or nothing when the switcher reported none such.
    const SuperSourceState* superSource(int id) const;
};

// A recall the daemon began or ended playing, as its event stream tells it.
struct RecallEvent {
    std::optional<QString> presetId;
    bool live = false;
    int durationMs = 0;
    // Ended before its last frame (another recall took over).
    bool interrupted = false;
    friend bool operator==(const RecallEvent&, const RecallEvent&) = default;
};

// Where the SuperSource being edited (SuperSource 0) is seen, as the daemon's onAir block
// says, and the inputs on air through it.
struct SuperSourceOnAir {
    int id = 0;
    bool onProgram = false;
    bool onPreview = false;
    std::vector<int> inputs;
    friend bool operator==(const SuperSourceOnAir&, const SuperSourceOnAir&) = default;
};

struct RecallResult {
    // One action per box; "unchanged" leaves the box as it was.
    std::vector<QString> actions;
    int changedBoxes() const;
};

// What New, Update, the bulk-replace fallback and bringing offline presets into the
// library send for one preset. Optional members
// are left out of the body when absent.
struct PresetContent {
    QString name;
    Json superSource = Json::object();
    std::optional<Json> motion;
    std::optional<int> widescreenGridSubdivisions;
    std::optional<int> squareGridSubdivisions;
    std::optional<bool> squareGrid;
};

struct CaptureRequest {
    QString name;
    std::optional<int> widescreenGridSubdivisions;
    std::optional<int> squareGridSubdivisions;
    std::optional<bool> squareGrid;
    // Which SuperSource; without it the daemon takes its own choice.
    std::optional<int> superSourceId{};
};

struct RecallRequest {
    std::optional<QString> presetId;
    bool live = false;
    Json superSource = Json::object();
    std::optional<Json> motion;
    // Which SuperSource; without it the daemon takes its own choice.
    std::optional<int> superSourceId{};
};

using records::summarizePreset;

// Compact JSON text; invalid UTF-8 is replaced rather than thrown on.
std::string compactJson(const Json& value);
// Parses without throwing; nothing when the text is not JSON.
std::optional<Json> parseJson(std::string_view text);

// The six fields a preset is recreated from; `index` (from 0) names it in the message.
Result<PresetContent> presetContentOf(const Json& preset, std::size_t index);

// Request bodies, members in wire order.
Json settingsBody(const DaemonSettings& settings);
Json presetContentBody(const PresetContent& content);
Json captureBody(const CaptureRequest& request);
Json recallBody(const RecallRequest& request);
Json connectBody(const QString& host);
// The bulk replace's body around the presets' compact array text, copied once.
QByteArray replaceBody(std::string_view presetsArray);
// Why the preset at this index (from 0) of a list to store cannot be stored.
Error notARecord(std::size_t index);

// Answer readers: each checks the form it expects and says what was wrong.
Result<DaemonStatus> readStatus(const Json& answer);
Result<CompanionStatus> readCompanionStatus(const Json& answer);
// An onAir block, the status's member or a tally event's data: nowhere when it lists no
// SuperSource 0.
// Where each SuperSource the block lists is seen, in the block's order.
Result<std::vector<SuperSourceOnAir>> readOnAir(const Json& block);
Result<DaemonSettings> readSettings(const Json& answer);
Result<SwitcherState> readSwitcherState(const Json& answer);
// One SuperSource with its boxes, as the state lists it and the event stream sends it.
Result<SuperSourceState> readSuperSource(const Json& answer);
Result<RecallEvent> readRecallEvent(const Json& answer);
Result<RecallResult> readRecallResult(const Json& answer);
// A full preset: an object with a string id. A name that is not text reads as none.
Result<Json> readPreset(const Json& answer);
// The whole library in full, as the list endpoint sends it when asked for full records:
// an object whose `presets` is an array of full presets. Gives that array.
Result<Json> readFullPresets(Json answer);
// An array of summaries as the list endpoint sends them. An entry without a text id cannot
// be listed: it is left out and the rest kept.
Result<Json> readSummaries(const Json& answer);
// Whether a list entry can be listed: an object with a text id.
bool isListedSummary(const Json& summary);
// The list's own check (an array), for a caller that takes the entries one by one.
Result<void> checkSummaries(const Json& answer);
// The bulk replace's answer: one entry per preset given, each a summary or a full preset
// (reduced to its summary). Every entry must be there, so one without a text id fails the
// answer.
Result<Json> readPresetsAsSummaries(const Json& answer);

}  // namespace orvane::link
