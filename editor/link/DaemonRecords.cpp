/*
 * Turns JSON answers into typed records and typed requests into JSON bodies, keeping no state
 * between calls. The readers look a member up, test its type and only then take its value, so a
 * wrong form comes back as an Error rather than an exception. A required member that fails ends
 * the read, while some informational ones are dropped and the rest kept. Larger readers lean on
 * smaller ones: the switcher state reads its entries through readSuperSource, and the preset lists
 * share one test for a usable record.
 */
#include "editor/link/DaemonRecords.h"

#include "core/base/JsonReaders.h"
#include "core/records/ArtAndBorder.h"

#include <cmath>
#include <limits>

namespace orvane::link {

namespace {

// The get throws on anything but a JSON string, so callers test is_string first.
QString qstr(const Json& value) { return QString::fromStdString(value.get<std::string>()); }

std::string str(const QString& value) { return value.toStdString(); }

// The pointer leads into object and lives no longer than it does. A member that is present but
// null gives a pointer to a JSON null, not nullptr, so callers that accept null must test for it
// separately.
const Json* member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

Error unexpected(const std::string& what) { return Error{"Unexpected daemon answer: " + what}; }

// A string member that may be absent or null.
Result<std::optional<QString>> optionalString(const Json& object, const char* key, const std::string& where) {
    // Absence is a success holding an empty optional, so callers check the Result for failure
    // first and the optional for a text second.
    const Json* v = member(object, key);
    if (!v || v->is_null()) return std::optional<QString>{};
    if (!v->is_string()) return unexpected(where + " " + key + " is not a text");
    return std::optional<QString>{qstr(*v)};
}

// Whether an input may be shown where key says: absent or not a boolean says nothing, and
// an input the daemon says nothing of is allowed.
bool allowedUnlessRefused(const Json& input, const char* key) {
    // Only a literal false refuses; null, 0 or the text "false" all leave the input allowed.
    const Json* v = member(input, key);
    return !(v && v->is_boolean() && !v->get<bool>());
}

void putGridFields(Json& body, const std::optional<int>& widescreen, const std::optional<int>& square,
                   const std::optional<bool>& squareGrid) {
    // An unset field leaves its key out instead of writing null. The keys are appended in this
    // order, which the ordered JSON type keeps on the wire.
    if (widescreen) body["widescreenGridSubdivisions"] = *widescreen;
    if (square) body["squareGridSubdivisions"] = *square;
    if (squareGrid) body["squareGrid"] = *squareGrid;
}

}  // namespace

std::optional<Json> SwitcherState::superSourceZeroBoxes() const {
    // Gives a copy of the boxes, so the caller may keep it after the state is gone. An empty array
    // still counts as reported.
    if (const SuperSourceState* zero = superSource(0)) return zero->boxes;
    return std::nullopt;
}

// The pointer leads into the superSources vector and is invalid once that vector changes or the
// state is destroyed. If an id is listed twice, the first entry wins.
const SuperSourceState* SwitcherState::superSource(int id) const {
    for (const auto& s : superSources)
        if (s.id == id) return &s;
    return nullptr;
}

// Any text other than exactly "unchanged" counts, even an unfamiliar one: "unchanged", "move",
// "unchanged" gives 1.
int RecallResult::changedBoxes() const {
    int changed = 0;
    for (const auto& a : actions)
        if (a != QStringLiteral("unchanged")) ++changed;
    return changed;
}

std::string compactJson(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<Json> parseJson(std::string_view text) {
    // The namespace must be spelled out: the plain name would find this very function and recurse
    // without end.
    auto parsed = orvane::parseJson(text);
    if (!parsed) return std::nullopt;
    return std::move(parsed).value();
}

Json settingsBody(const DaemonSettings& settings) {
    Json body = Json::object();
    body["frameRateHz"] = settings.frameRateHz;
    // superSourceId is not written even when it is set, as it is only ever read from the daemon.
    if (settings.atemHost) body["atemHost"] = str(*settings.atemHost);
    return body;
}

Json presetContentBody(const PresetContent& content) {
    Json body = Json::object();
    body["name"] = str(content.name);
    body["superSource"] = content.superSource;
    if (content.motion) body["motion"] = *content.motion;
    putGridFields(body, content.widescreenGridSubdivisions, content.squareGridSubdivisions, content.squareGrid);
    return body;
}

Json captureBody(const CaptureRequest& request) {
    Json body = Json::object();
    body["name"] = str(request.name);
    putGridFields(body, request.widescreenGridSubdivisions, request.squareGridSubdivisions, request.squareGrid);
    // The test is for presence, not for a non-zero value, so a request for SuperSource 0 is still
    // sent.
    if (request.superSourceId) body["superSourceId"] = *request.superSourceId;
    return body;
}

Json recallBody(const RecallRequest& request) {
    Json body = Json::object();
    if (request.presetId) body["presetId"] = str(*request.presetId);
    // live and superSource are written in every body, at their defaults too: false and an empty
    // object.
    body["live"] = request.live;
    body["superSource"] = request.superSource;
    if (request.motion) body["motion"] = *request.motion;
    if (request.superSourceId) body["superSourceId"] = *request.superSourceId;
    return body;
}

Json connectBody(const QString& host) {
    Json body = Json::object();
    body["host"] = str(host);
    return body;
}

// The array text is pasted in without being parsed, so it must already be one complete JSON array.
// For "[]" the result is {"presets":[]}, made of 11 + 2 + 1 = 14 bytes.
QByteArray replaceBody(std::string_view presetsArray) {
    constexpr std::string_view head = R"({"presets":)";
    QByteArray body;
    // The extra 1 is for the closing brace, so the appends below need no further allocation.
    body.reserve(qsizetype(head.size() + presetsArray.size() + 1));
    body.append(head.data(), qsizetype(head.size()));
    body.append(presetsArray.data(), qsizetype(presetsArray.size()));
    body.append('}');
    return body;
}

// Indexes count from 0 but messages from 1, so index 0 reads "Preset 1 is not a record".
Error notARecord(std::size_t index) { return Error{"Preset " + std::to_string(index + 1) + " is not a record"}; }

Result<PresetContent> presetContentOf(const Json& preset, std::size_t index) {
    const std::string which = "Preset " + std::to_string(index + 1) + " ";
    if (!preset.is_object()) return notARecord(index);
    PresetContent content;
    // Name and superSource are required. For the members after them null means the same as absent.
    const auto name = preset.find("name");
    if (name == preset.end() || !name->is_string()) return Error{which + "has no text name"};
    content.name = QString::fromStdString(name->get<std::string>());
    const auto superSource = preset.find("superSource");
    if (superSource == preset.end() || !superSource->is_object()) return Error{which + "has no superSource block"};
    content.superSource = *superSource;
    if (const auto motion = preset.find("motion"); motion != preset.end() && !motion->is_null())
        content.motion = *motion;
    // Both counts share one check, and the key then picks the field to fill. A null count is
    // skipped, but one of the wrong kind fails the whole preset instead of being dropped.
    for (const char* key : {"widescreenGridSubdivisions", "squareGridSubdivisions"}) {
        const auto it = preset.find(key);
        if (it == preset.end() || it->is_null()) continue;
        const std::optional<int> count = wholeNumber(*it);
        if (!count) return Error{which + "has a " + key + " that is not a whole number"};
        (std::string_view(key) == "squareGridSubdivisions" ? content.squareGridSubdivisions
                                                            : content.widescreenGridSubdivisions) = *count;
    }
    if (const auto square = preset.find("squareGrid"); square != preset.end() && !square->is_null()) {
        if (!square->is_boolean()) return Error{which + "has a squareGrid that is not true or false"};
        content.squareGrid = square->get<bool>();
    }
    return content;
}

Result<DaemonStatus> readStatus(const Json& answer) {
    if (!answer.is_object()) return unexpected("the status is not an object");
    const Json* mode = member(answer, "mode");
    const Json* connection = member(answer, "connection");
    if (!mode || !mode->is_string()) return unexpected("the status has no text mode");
    if (!connection || !connection->is_string()) return unexpected("the status has no text connection");
    auto product = optionalString(answer, "productIdentifier", "the status's");
    if (!product) return Error{product.error()};
    // The braces fill the members in the order the struct declares them, so a member added there
    // in between shifts these values. offline is false because an answer was received.
    DaemonStatus status{qstr(*mode), qstr(*connection), *product, std::nullopt, std::nullopt, false};
    // updatedAt is informational only; a malformed one does not spoil the status.
    if (const Json* at = member(answer, "updatedAt"); at && at->is_string()) status.updatedAt = qstr(*at);
    // Likewise a warning that is not a text: the status is still good.
    if (const Json* warning = member(answer, "libraryWarning"); warning && warning->is_string() && !warning->empty())
        status.libraryWarning = qstr(*warning);
    return status;
}

Result<CompanionStatus> readCompanionStatus(const Json& answer) {
    const Json* ids = answer.is_object() ? member(answer, "verifiedPresetIds") : nullptr;
    if (!ids || !ids->is_array()) return unexpected("the companion status has no verifiedPresetIds array");
    CompanionStatus status;
    // One id that is not a text fails the whole answer; an empty array is a good answer with no
    // ids.
    for (const Json& id : *ids) {
        if (!id.is_string()) return unexpected("a verified preset id is not a text");
        status.verifiedPresetIds << qstr(id);
    }
    return status;
}

Result<std::vector<SuperSourceOnAir>> readOnAir(const Json& block) {
    const Json* list = block.is_object() ? member(block, "superSources") : nullptr;
    if (!list || !list->is_array()) return unexpected("the onAir block has no superSources array");
    std::vector<SuperSourceOnAir> all;
    for (const Json& item : *list) {
        if (!item.is_object()) return unexpected("an onAir SuperSource is not an object");
        const Json* id = member(item, "id");
        const Json* onProgram = member(item, "onProgram");
        const Json* onPreview = member(item, "onPreview");
        const Json* inputs = member(item, "inputs");
        // The id is read as long long before it is narrowed, so 2147483648 is refused here rather
        // than wrapping in the int below. A fraction such as 1.0 is refused as well.
        if (!id || !id->is_number_integer() || id->get<long long>() < 0 ||
            id->get<long long>() > std::numeric_limits<int>::max())
            return unexpected("an onAir SuperSource has no id of 0 or more");
        if (!onProgram || !onProgram->is_boolean() || !onPreview || !onPreview->is_boolean())
            return unexpected("the onAir SuperSource has no onProgram and onPreview true or false");
        if (!inputs || !inputs->is_array()) return unexpected("the onAir SuperSource has no inputs array");
        SuperSourceOnAir where{id->get<int>(), onProgram->get<bool>(), onPreview->get<bool>(), {}};
        for (const Json& input : *inputs) {
            if (!input.is_number_integer()) return unexpected("an input on air is not a whole number");
            where.inputs.push_back(input.get<int>());
        }
        all.push_back(std::move(where));
    }
    return all;
}

Result<DaemonSettings> readSettings(const Json& answer) {
    if (!answer.is_object()) return unexpected("the settings are not an object");
    const Json* rate = member(answer, "frameRateHz");
    // A missing rate and one that is not whole both end up empty here and share the error below.
    const auto hz = rate ? wholeNumber(*rate) : std::nullopt;
    if (!hz) return unexpected("the settings have no whole-number frameRateHz");
    auto host = optionalString(answer, "atemHost", "the settings'");
    if (!host) return Error{host.error()};
    DaemonSettings settings{*hz, *host};
    // A SuperSource that is no whole number of 0 or more is no choice; the rest still reads.
    if (const Json* id = member(answer, "superSourceId")) {
        if (const auto number = wholeNumber(*id); number && *number >= 0) settings.superSourceId = number;
    }
    return settings;
}

Result<SwitcherState> readSwitcherState(const Json& answer) {
    if (!answer.is_object()) return unexpected("the switcher state is not an object");
    const Json* inputs = member(answer, "inputs");
    const Json* superSources = member(answer, "superSources");
    if (!inputs || !inputs->is_array()) return unexpected("the switcher state has no inputs array");
    if (!superSources || !superSources->is_array())
        return unexpected("the switcher state has no superSources array");
    SwitcherState state;
    // One input without a usable id fails the whole state, since an input is known by its id.
    for (const Json& input : *inputs) {
        const Json* id = input.is_object() ? member(input, "id") : nullptr;
        const auto number = id ? wholeNumber(*id) : std::nullopt;
        if (!number) return unexpected("an input has no whole-number id");
        auto shortName = optionalString(input, "shortName", "an input's");
        if (!shortName) return Error{shortName.error()};
        auto longName = optionalString(input, "longName", "an input's");
        if (!longName) return Error{longName.error()};
        // Absent or null names become empty strings here; a name of any other type has already
        // failed above.
        state.inputs.push_back({*number, shortName->value_or(QString()), longName->value_or(QString()),
                                allowedUnlessRefused(input, "allowedInSuperSourceBox"),
                                allowedUnlessRefused(input, "allowedAsSuperSourceArt")});
    }
    for (const Json& s : *superSources) {
        auto superSource = readSuperSource(s);
        // The error is wrapped anew because the two Result types differ. One unreadable
        // SuperSource therefore fails the whole state.
        if (!superSource) return Error{superSource.error()};
        state.superSources.push_back(std::move(superSource).value());
    }
    return state;
}

Result<SuperSourceState> readSuperSource(const Json& answer) {
    const Json* id = answer.is_object() ? member(answer, "id") : nullptr;
    const auto number = id ? wholeNumber(*id) : std::nullopt;
    const Json* boxes = answer.is_object() ? member(answer, "boxes") : nullptr;
    // Only the array itself is checked; its entries are passed on as raw JSON.
    if (!number || !boxes || !boxes->is_array())
        return unexpected("a SuperSource has no whole-number id and boxes array");
    // An art or border that does not read as one is left out, as the preset reader does.
    return SuperSourceState{*number, *boxes, records::readSuperSourceLook(answer).value()};
}

Result<RecallEvent> readRecallEvent(const Json& answer) {
    if (!answer.is_object()) return unexpected("the recall event is not an object");
    auto presetId = optionalString(answer, "presetId", "the recall event's");
    if (!presetId) return Error{presetId.error()};
    const Json* live = member(answer, "live");
    if (!live || !live->is_boolean()) return unexpected("the recall event has no true or false live");
    // A duration is any length of time the recall's motion gave, fractions of a ms included.
    const Json* duration = member(answer, "durationMs");
    // The -1 stands for a missing or non-numeric duration, so the one range check below refuses
    // those along with real negatives.
    const double ms = duration && duration->is_number() ? duration->get<double>() : -1;
    // The upper bound guarantees that the rounded value fits an int.
    if (!(ms >= 0 && ms <= std::numeric_limits<int>::max()))
        return unexpected("the recall event has no durationMs of 0 or more");
    const Json* interrupted = member(answer, "interrupted");
    if (interrupted && !interrupted->is_null() && !interrupted->is_boolean())
        return unexpected("the recall event's interrupted is not true or false");
    // Rounds to the nearest millisecond, halves upward: 40.4 gives 40 and 40.5 gives 41. An absent
    // or null interrupted counts as false.
    return RecallEvent{*presetId, live->get<bool>(), static_cast<int>(std::lround(ms)),
                       interrupted && interrupted->is_boolean() && interrupted->get<bool>()};
}

Result<RecallResult> readRecallResult(const Json& answer) {
    // Each lookup yields null when the step before it failed, so the single check below covers a
    // non-object answer, a missing plan and missing actions.
    const Json* plan = answer.is_object() ? member(answer, "plan") : nullptr;
    const Json* actions = plan && plan->is_object() ? member(*plan, "actions") : nullptr;
    if (!actions || !actions->is_array()) return unexpected("the recall has no plan with an actions array");
    RecallResult result;
    for (const Json& a : *actions) {
        const Json* action = a.is_object() ? member(a, "action") : nullptr;
        if (!action || !action->is_string()) return unexpected("a recall action has no text action");
        result.actions.push_back(qstr(*action));
    }
    return result;
}

namespace {

// What a preset or a list entry lacks to be one: an object with a text id. A name that is
// not text reads as none; the record is kept as the library holds it.
std::optional<Error> unidentifiedPreset(const Json& answer) {
    if (!answer.is_object()) return unexpected("the preset is not an object");
    const Json* id = member(answer, "id");
    if (!id || !id->is_string()) return unexpected("the preset has no text id");
    // Nothing means the record passed; a value is the reason it did not, the reverse of how a
    // Result reads.
    return std::nullopt;
}

}  // namespace

Result<Json> readPreset(const Json& answer) {
    if (auto error = unidentifiedPreset(answer)) return *error;
    return answer;
}

// Takes the answer by value so that the array can be moved out at the end instead of copying a
// whole library.
Result<Json> readFullPresets(Json answer) {
    const auto list = answer.is_object() ? answer.find("presets") : answer.end();
    if (!answer.is_object() || list == answer.end() || !list->is_array())
        return unexpected("the presets are not a list of presets");
    for (const Json& preset : *list)
        if (auto checked = readPreset(preset); !checked) return Error{checked.error()};
    return std::move(*list);
}

// Checked without copying the entry: the list checks thousands of them.
bool isListedSummary(const Json& summary) { return !unidentifiedPreset(summary); }

Result<void> checkSummaries(const Json& answer) {
    if (!answer.is_array()) return unexpected("the preset list is not an array");
    return {};
}

Result<Json> readSummaries(const Json& answer) {
    if (auto checked = checkSummaries(answer); !checked) return Error{checked.error()};
    // Dropped entries leave no gap, so positions here need not match the answer's: three entries
    // whose second has no id give two.
    Json kept = Json::array();
    for (const Json& summary : answer)
        if (isListedSummary(summary)) kept.push_back(summary);
    return kept;
}

Result<Json> readPresetsAsSummaries(const Json& answer) {
    if (!answer.is_array()) return unexpected("the presets are not an array");
    Json summaries = Json::array();
    for (const Json& preset : answer) {
        auto checked = readPreset(preset);
        if (!checked) return Error{checked.error()};
        // The daemon answers summaries; a full record, as older daemons gave, is reduced.
        const bool summary = preset.contains("boxes") && !preset.contains("superSource");
        // A record with boxes and no superSource is passed through as it is; one with both, or
        // with neither, is summarized. Either way each entry yields one summary, so the order and
        // count match the answer.
        summaries.push_back(summary ? preset : summarizePreset(preset));
    }
    return summaries;
}

}  // namespace orvane::link
