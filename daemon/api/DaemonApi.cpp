/*
 * Answers the HTTP API: handle guards a request, strips the version prefix and passes it to route,
 * which picks a handler by path and method. Handlers read the switcher through the hub's current
 * link, change the library or settings in storage first and in memory or on the event feed after,
 * and return a response. Two paths differ: a bulk replace is read piece by piece through a
 * BodyReader, and a live recall takes the responder along and answers when the player is done.
 */
#include "daemon/api/DaemonApi.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/JsonReaders.h"
#include "core/switcher/SourceAvailability.h"
#include "daemon/api/PresetRecords.h"
#include "daemon/api/RequestGuard.h"
#include "daemon/api/StreamedElements.h"
#include "daemon/api/SwitcherViews.h"
#include "daemon/store/RecordText.h"

namespace orvane::daemon {

namespace {

// Far below the bound of stored records: no request the program makes comes near it.
constexpr std::size_t kMaxRequestDepth = 64;
constexpr std::string_view kPrefix = "/api/v1";

std::string percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "%41" becomes 4 * 16 + 1 = 65, the letter A. An incomplete or invalid sequence such as
        // "%4" or "%zz" is kept as written, and a plus sign is not turned into a space.
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

constexpr std::string_view kMissingBody = "Request body is missing: a JSON object is expected";
constexpr std::string_view kNotAnObject = "Request body must be a JSON object";

// The answer to a body that did not parse.
HttpResponse unreadableBody(const std::string& parseError) {
    // The parser reports depth through its message, so it is compared with the message for the
    // same limit. A body parsed with another limit would get the general answer below.
    if (parseError == jsonTooDeepMessage(kMaxRequestDepth)) return errorResponse(400, "Request body is nested too deeply");
    return errorResponse(400, "Request body is not valid JSON");
}

// The value of the query parameter name in a request target, decoded; nothing when absent.
std::optional<std::string> queryValue(std::string_view target, std::string_view name) {
    const auto mark = target.find('?');
    if (mark == std::string_view::npos) return std::nullopt;
    std::string_view query = target.substr(mark + 1);
    while (!query.empty()) {
        const std::string_view pair = query.substr(0, query.find('&'));
        // The last pair has no '&' behind it: for "full=true" the pair is 9 long and 10 would be
        // removed, so the length is capped at what is left.
        query.remove_prefix(std::min(query.size(), pair.size() + 1));
        const auto equals = pair.find('=');
        // Names are decoded before they are compared, and the first match wins over later ones of
        // the same name.
        if (percentDecoded(pair.substr(0, equals)) != name) continue;
        // A name without '=' gives an empty text, which callers can tell from an absent parameter.
        return equals == std::string_view::npos ? std::string() : percentDecoded(pair.substr(equals + 1));
    }
    return std::nullopt;
}

HttpResponse methodNotAllowed() { return errorResponse(405, "Method not allowed"); }

HttpResponse storageFailure(const std::string& message) { return errorResponse(500, message); }

// The SuperSource a request works on: the one it names, else the daemon's setting.
// Refused with how many the switcher has when it does not have that one.
Result<int> chosenSuperSource(std::optional<int> named, int setting, const SwitcherLink& link) {
    const int id = named.value_or(setting);
    // A SuperSource the link does not list is refused even when the id comes from the settings, as
    // a setting may date from a switcher that had more of them.
    const std::vector<int> ids = link.superSourceIds();
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) return id;
    const std::string has = ids.empty()       ? "no SuperSource"
                            : ids.size() == 1 ? "1 SuperSource"
                                              : std::to_string(ids.size()) + " SuperSources";
    const std::string from = named ? "" : " (the daemon's setting)";
    return Error{"superSourceId " + std::to_string(id) + from + ": the switcher has " + has};
}

HttpResponse recallResponse(const RecallEnd& end) {
    switch (end.refusal) {
        case RecallEnd::Refusal::None: return jsonResponse(200, end.answer);
        case RecallEnd::Refusal::NoSwitcher: return errorResponse(409, end.message);
        case RecallEnd::Refusal::SendFailed: return errorResponse(503, end.message);
    }
    // Reached only by a value outside the enum; the switch has no default, so that a compiler can
    // warn when a new refusal is left out.
    return errorResponse(500, end.message);
}

// Far smaller than a large library, large enough that a piece is not a write per preset.
constexpr std::size_t kPieceBytes = 256 * 1024;

// A JSON array of one text per library entry (between open and close), written out piece
// by piece. The order is the library's as the request finds it; each entry's text is made
// when its piece is, and one removed in the meantime is left out. A text that cannot be
// made cuts the body short, so that the reader fails rather than miss an entry.
HttpResponse libraryInPieces(const PresetLibrary& library, std::string open, std::string close,
                             std::function<bool(const LibraryEntry&, std::string& out)> textOf) {
    HttpResponse answer;
    // Returns true while entries are left. The end and a failed text both return false; what sets
    // them apart is that the failure leaves out close, so the JSON is broken. The ids sit behind a
    // shared pointer, so copying the function does not copy the list. The library is held by
    // reference and must outlive the answer.
    answer.pieces = [&library, ids = std::make_shared<std::vector<std::string>>(library.ids()), open = std::move(open),
                     close = std::move(close), textOf = std::move(textOf), next = std::size_t(0), started = false,
                     any = false](std::string& out) mutable {
        if (!started) {
            out += open;
            started = true;
        }
        // Counted from what out already holds. The size is tested before an entry is added, so a
        // piece can run over by one entry's text.
        const std::size_t end = out.size() + kPieceBytes;
        while (next < ids->size() && out.size() < end) {
            const LibraryEntry* entry = library.find((*ids)[next++]);
            if (entry == nullptr) continue;
            // The comma hangs on whether an entry was written, not on the index: when the first
            // ids have been removed meanwhile, the array must not begin with a comma.
            if (any) out += ',';
            if (!textOf(*entry, out)) return false;
            any = true;
        }
        // When the last entry also fills the piece, close still goes into that same piece. An
        // empty library gives open and close alone.
        if (next < ids->size()) return true;
        out += close;
        return false;
    };
    return answer;
}

// A body read and dropped, answered with a refusal known from the head.
class Refusal final : public BodyReader {
public:
    explicit Refusal(HttpResponse answer) : answer_(std::move(answer)) {}
    void read(std::string_view) override {}
    // Moves the answer out, so it can be called once.
    HttpResponse finish() override { return std::move(answer_); }

private:
    HttpResponse answer_;
};

// The bulk replace: each record is checked and stored as it is read, so the body is never
// one document; the first refusal ends the reading and the replacement is dropped unstored.
class ReplacementReader final : public BodyReader {
public:
    // The callbacks given to elements_ capture this, so a reader must stay where it was built; it
    // is handed around by unique_ptr for that. They use replacement_ and ids_, which are declared,
    // and so built, before elements_.
    ReplacementReader(LibraryReplacement replacement, std::function<std::string()> newId,
                      const std::vector<std::string>& setAside, std::function<HttpResponse()> replaced)
        : replacement_(std::move(replacement)),
          ids_(std::move(newId), setAside),
          elements_(
              "presets", [this](std::size_t position, Json&& record) { return take(position, record); },
              kMaxRequestDepth,
              [this](std::size_t, std::string_view text, std::size_t maxDepth) { return takeText(text, maxDepth); }),
          replaced_(std::move(replaced)) {}

    void read(std::string_view part) override {
        // Empty parts do not count as a body, so a request without one gets the missing-body
        // answer instead of a parse error.
        if (part.empty()) return;
        given_ = true;
        elements_.read(part);
    }

    HttpResponse finish() override {
        if (!given_) return errorResponse(400, kMissingBody);
        const auto document = elements_.finish();
        // Looked at before the parse result: a refused record ends the reading early, and the
        // error from that would hide the real cause.
        if (refusal_) return std::move(*refusal_);
        if (!document) return unreadableBody(document.error());
        if (!document->is_object()) return errorResponse(400, kNotAnObject);
        const auto list = document->find("presets");
        if (list == document->end() || !list->is_array()) return errorResponse(400, "presets must be an array");
        // The records streamed from the list went to take or takeText, so it should be empty here;
        // anything still in it is refused rather than dropped silently.
        if (!list->empty()) return errorResponse(400, "presets must be given once");
        // The commit comes after all checks, so a body that turns out bad at its very end leaves
        // the library as it was.
        if (auto stored = replacement_.commit(); !stored) return storageFailure(stored.error());
        return replaced_();
    }

private:
    Result<void> take(std::size_t position, Json& record) {
        if (auto admitted = ids_.admit(position, record); !admitted) {
            // An id that cannot be admitted is the client's error, 400; a record that storage
            // turns down gets 500 in store.
            refusal_ = errorResponse(400, admitted.error());
            return admitted;
        }
        return store(replacement_.add(record));
    }

    // The common record, whose text is already as it would be stored, goes without being
    // parsed; any other is left to take.
    std::optional<Result<void>> takeText(std::string_view text, std::size_t maxDepth) {
        auto record = readRecordText(text, maxDepth);
        // Nothing is stored before this point, so returning no result is harmless: the same
        // element is then parsed in full and goes through take, which gives the precise refusal if
        // there is one.
        if (!record || !ids_.keep(record->entry.id)) return std::nullopt;
        return store(replacement_.add(std::move(*record)));
    }

    Result<void> store(Result<void> stored) {
        // The failure is kept as the HTTP answer for finish and also returned, which ends the
        // reading.
        if (!stored) refusal_ = storageFailure(stored.error());
        return stored;
    }

    LibraryReplacement replacement_;
    ReplacementIds ids_;
    StreamedElements elements_;
    std::function<HttpResponse()> replaced_;
    std::optional<HttpResponse> refusal_;
    bool given_ = false;
};

}  // namespace

// The argument is moved into parts_, so the other members are built from parts_ and not from it;
// parts_ therefore has to be declared before them in the class.
DaemonApi::DaemonApi(DaemonParts parts, std::uint16_t port)
    : parts_(std::move(parts)),
      settings_(parts_.settings),
      player_(*parts_.switchers, *parts_.frames),
      feed_(*parts_.switchers, *parts_.library, parts_.stamps),
      port_(port) {
    // This listener and the player's callbacks capture this, which ties them to the object's
    // lifetime. The player's start and finish are passed to the feed here, so neither needs to
    // know the other.
    parts_.switchers->setChangeListener([this] {
        player_.noteOnAir();
        feed_.switcherChanged();
    });
    player_.onStarted = [this](const RecallRequest& request, double durationMs) {
        feed_.recallStarted(request, durationMs);
    };
    player_.onFinished = [this](const RecallRequest& request, double durationMs, bool completed) {
        feed_.recallFinished(request, durationMs, completed);
    };
}

// The hub can outlive this object, as it does in daemonMain, and would otherwise call into a
// destroyed one on its next change.
DaemonApi::~DaemonApi() { parts_.switchers->setChangeListener(nullptr); }

void DaemonApi::handle(const HttpRequest& request, Responder respond) {
    // The guard runs before the path is looked at, so a refused request does not learn which paths
    // exist.
    if (auto refusal = guardRequest(request, port_)) return respond(std::move(*refusal));
    std::string_view path = std::string_view(request.target).substr(0, request.target.find('?'));
    if (path.substr(0, kPrefix.size()) != kPrefix) return respond(errorResponse(404, "Not found"));
    // The rest keeps its leading slash: "/api/v1/status" goes on as "/status", while
    // "/api/v1status" becomes "status", matches no route and ends in a 404.
    route(request, path.substr(kPrefix.size()), respond);
}

std::unique_ptr<BodyReader> DaemonApi::bodyReader(const HttpRequest& head) {
    const std::string_view path = std::string_view(head.target).substr(0, head.target.find('?'));
    // Only the bulk replace is streamed. For other requests the answer is nullptr, and their
    // handlers take the body from the request.
    if (head.method != "PUT" || path != "/api/v1/presets") return nullptr;
    // Refused without holding the body.
    if (auto refusal = guardRequest(head, port_)) return std::make_unique<Refusal>(std::move(*refusal));
    return replaceLibrary();
}

void DaemonApi::route(const HttpRequest& request, std::string_view path, Responder& respond) {
    const std::string& method = request.method;

    // The body of a PUT or POST, parsed; an answer instead when it is unusable.
    std::optional<Json> body;
    // Gives back an answer when the body is refused, and nothing once body is filled; the handlers
    // below can then rely on an object.
    auto readBody = [&]() -> std::optional<HttpResponse> {
        if (request.body.empty()) return errorResponse(400, kMissingBody);
        auto parsed = parseJson(request.body, kMaxRequestDepth);
        if (!parsed) return unreadableBody(parsed.error());
        if (!parsed->is_object()) return errorResponse(400, kNotAnObject);
        body = std::move(parsed).value();
        return std::nullopt;
    };
    auto withBody = [&](auto&& handler) {
        if (auto refusal = readBody()) return respond(std::move(*refusal));
        respond(handler(*body));
    };
    // For a recall, which answers through respond when it has played.
    auto recallWithBody = [&](auto&& handler) {
        if (auto refusal = readBody()) return respond(std::move(*refusal));
        handler(*body);
    };

    if (path == "/status") {
        if (method != "GET") return respond(methodNotAllowed());
        return respond(status());
    }
    if (path == "/companion/status") {
        if (method != "GET") return respond(methodNotAllowed());
        return respond(companionStatus());
    }
    if (path == "/settings") {
        if (method == "GET") return respond(jsonResponse(200, settingsToJson(settings_)));
        if (method == "PUT") return withBody([&](const Json& b) { return putSettings(b); });
        return respond(methodNotAllowed());
    }
    if (path == "/connection") {
        if (method != "POST") return respond(methodNotAllowed());
        return withBody([&](const Json& b) { return connect(b); });
    }
    if (path == "/state") {
        if (method != "GET") return respond(methodNotAllowed());
        return respond(state());
    }
    if (path == "/events") {
        if (method != "GET") return respond(methodNotAllowed());
        return respond(events());
    }
    if (path == "/recalls") {
        if (method != "POST") return respond(methodNotAllowed());
        return recallWithBody([&](const Json& b) { recallLayout(b, respond); });
    }
    if (path == "/presets") {
        if (method == "GET") {
            // Only the exact value "true" asks for the full records; any other value gets the
            // summaries.
            if (queryValue(request.target, "full") == "true") return respond(fullLibrary());
            return respond({200, parts_.library->summariesText()});
        }
        if (method == "POST") return withBody([&](const Json& b) { return createPreset(b); });
        if (method == "PUT") {
            // A body that is already in memory goes through the same reader as one part, so both
            // ways in share their checks and answers. replaceLibrary does not return null, so the
            // reader is used without a test.
            auto reader = replaceLibrary();
            reader->read(request.body);
            return respond(reader->finish());
        }
        return respond(methodNotAllowed());
    }
    // Must stand before the id branch, which would match this path too. With another method the
    // path goes on to that branch, and "capture" is read as a preset id.
    if (path == "/presets/capture" && method == "POST") {
        return withBody([&](const Json& b) { return capture(b); });
    }
    constexpr std::string_view presetsPrefix = "/presets/";
    if (path.substr(0, presetsPrefix.size()) == presetsPrefix) {
        const std::string_view rest = path.substr(presetsPrefix.size());
        const std::string_view idText = rest.substr(0, rest.find('/'));
        const std::string_view tail = rest.substr(idText.size());
        if (idText.empty() || (!tail.empty() && tail != "/recalls")) return respond(errorResponse(404, "Not found"));
        // Decoded after the split, so an encoded slash stays part of the id:
        // "/presets/a%2Fb/recalls" gives the id "a/b" and the tail "/recalls".
        const std::string id = percentDecoded(idText);
        if (tail == "/recalls") {
            if (method != "POST") return respond(methodNotAllowed());
            return recallWithBody([&](const Json& b) { recallPreset(id, b, respond); });
        }
        if (method == "GET") return respond(getPreset(id));
        if (method == "PUT") return withBody([&](const Json& b) { return updatePreset(id, b); });
        if (method == "DELETE") return respond(deletePreset(id));
        return respond(methodNotAllowed());
    }
    respond(errorResponse(404, "Not found"));
}

HttpResponse DaemonApi::status() const {
    // Only the stamp, written last, changes from one answer to the next while the switcher
    // reports nothing new: the rest is written once, and the stamp goes in as it is.
    const std::uint64_t changes = parts_.switchers->changes();
    // The cached text runs up to the stamp's opening quote and is rebuilt when the hub's change
    // count differs. Whatever goes into the status body must either move that count or stay fixed,
    // or clients would go on seeing the old value.
    if (!statusHead_ || statusHead_->changes != changes) {
        const SwitcherLink& link = parts_.switchers->link();
        // The library's warning is fixed once it has loaded, before the first answer.
        std::string head =
            jsonResponse(200, statusBody(link.status(), parts_.library->warning(), onAirBlock(link), "")).body;
        head.resize(head.size() - 2);  // the empty stamp's closing quote and brace
        statusHead_ = StatusHead{changes, std::move(head)};
    }
    return {200, statusHead_->text + parts_.stamps.now() + "\"}"};
}

HttpResponse DaemonApi::companionStatus() const {
    return jsonResponse(200, companionBody(parts_.switchers->link(), *parts_.library));
}

HttpResponse DaemonApi::putSettings(const Json& body) {
    auto next = applySettingsBody(settings_, body);
    if (!next) return errorResponse(400, next.error());
    // Unchanged settings are not written. Changed ones are saved before they are taken over, so
    // after a failed save the daemon still runs on what the file was meant to hold.
    if (next.value() != settings_) {
        if (auto saved = parts_.settingsStorage->save(next.value()); !saved) return storageFailure(saved.error());
        settings_ = next.value();
    }
    return jsonResponse(200, settingsToJson(settings_));
}

HttpResponse DaemonApi::connect(const Json& body) {
    const auto host = body.find("host");
    if (host == body.end() || !host->is_string()) return errorResponse(400, "host must be a string");
    const SelectOutcome outcome = parts_.switchers->select(host->get_ref<const std::string&>());
    // A refused address returns before the interrupt and the save, so a running recall and the
    // stored host are left alone.
    if (outcome.status == 400) return errorResponse(400, outcome.error);
    player_.interrupt();  // the boxes it was moving belong to the switcher left behind
    // The address chosen is kept, so the daemon drives the same switcher after a restart.
    DaemonSettings next = settings_;
    // The host as the hub gives it back, not the text of the request, is what gets stored.
    next.atemHost = outcome.host;
    if (next != settings_) {
        if (auto saved = parts_.settingsStorage->save(next); !saved) return storageFailure(saved.error());
        settings_ = next;
    }
    // Other failures are reported only after the address has been saved, so a switcher that does
    // not answer now is still the one tried at the next start.
    if (outcome.status != 200) return errorResponse(outcome.status, outcome.error);
    return status();
}

HttpResponse DaemonApi::state() const {
    const SwitcherLink& link = parts_.switchers->link();
    if (!link.connected()) return errorResponse(409, "No switcher is connected");
    Json inputs = Json::array();
    for (const SwitcherInput& input : link.inputs()) {
        Json item;
        item["id"] = input.id;
        item["shortName"] = input.shortName;
        item["longName"] = input.longName;
        // Without reported availability both fields are left out, so a client can tell "not known"
        // from "not allowed".
        if (input.availability) {
            item["allowedInSuperSourceBox"] = switcher::allowedInSuperSourceBox(*input.availability);
            item["allowedAsSuperSourceArt"] = switcher::allowedAsSuperSourceArt(*input.availability);
        }
        inputs.push_back(std::move(item));
    }
    Json superSources = Json::array();
    for (const int id : link.superSourceIds()) {
        if (const auto boxes = link.superSourceBoxes(id)) {
            Json block = superSourceBlock(*boxes, link.superSourceLook(id));
            block["id"] = id;
            superSources.push_back(std::move(block));
        }
    }
    Json body;
    body["inputs"] = std::move(inputs);
    body["superSources"] = std::move(superSources);
    return jsonResponse(200, body);
}

HttpResponse DaemonApi::events() {
    auto stream = feed_.subscribe();
    // The feed gives no stream when it will take no more subscribers; the client gets a 503 and
    // may try again later.
    if (!stream) return errorResponse(503, "Too many event clients");
    HttpResponse answer;
    answer.events = std::move(stream);
    return answer;
}

RecordStamp DaemonApi::stampNew() const {
    // The source is taken from the link at this moment, so a record tells which switcher state it
    // was made under.
    return {parts_.stamps.newId(), parts_.stamps.now(), presetSource(parts_.switchers->link().status())};
}

HttpResponse DaemonApi::createPreset(const Json& body) {
    // Handlers that change the library ask this first: a bulk replacement may be halfway through
    // its body, and its commit replaces the whole library.
    if (auto busy = libraryBusy()) return std::move(*busy);
    auto record = createdPreset(body, stampNew());
    if (!record) return errorResponse(400, record.error());
    if (auto stored = parts_.library->addFirst(record.value()); !stored) return storageFailure(stored.error());
    // Announced after the record is stored, so a client that reloads on the event finds it. The
    // other changes to the library keep the same order.
    feed_.libraryChanged();
    return jsonResponse(201, record.value());
}

std::optional<HttpResponse> DaemonApi::libraryBusy() const {
    if (parts_.library->replacing()) return errorResponse(409, kLibraryBeingReplaced);
    return std::nullopt;
}

std::unique_ptr<BodyReader> DaemonApi::replaceLibrary() {
    // Refusals come back as a reader too, so that the caller can read the body to its end and
    // answer in the usual way.
    if (auto busy = libraryBusy()) return std::make_unique<Refusal>(std::move(*busy));
    auto replacement = parts_.library->beginReplace();
    if (!replacement) return std::make_unique<Refusal>(storageFailure(replacement.error()));
    return std::make_unique<ReplacementReader>(std::move(replacement).value(), parts_.stamps.newId,
                                               parts_.library->setAsideIds(), [this] {
                                                   feed_.libraryChanged();
                                                   // Not the list's cached text: that would hold it twice.
                                                   return libraryInPieces(*parts_.library, "[", "]",
                                                                          [](const LibraryEntry& entry, std::string& out) {
                                                                              out += entry.summaryText;
                                                                              return true;
                                                                          });
                                               });
}

HttpResponse DaemonApi::fullLibrary() const {
    return libraryInPieces(*parts_.library, R"({"presets":[)", "]}",
                           [library = parts_.library](const LibraryEntry& entry, std::string& out) {
                               auto text = library->text(entry);
                               // The status line may already be sent by now, so a text that cannot
                               // be read can no longer become a 500; the body is cut short
                               // instead.
                               if (!text) return false;
                               out += text.value();
                               return true;
                           });
}

HttpResponse DaemonApi::getPreset(const std::string& id) const {
    const LibraryEntry* entry = parts_.library->find(id);
    if (entry == nullptr) return errorResponse(404, "Preset not found");
    auto text = parts_.library->text(*entry);
    if (!text) return storageFailure(text.error());
    // The stored text is passed on without parsing it.
    return {200, std::move(text).value()};
}

HttpResponse DaemonApi::updatePreset(const std::string& id, const Json& body) {
    if (auto busy = libraryBusy()) return std::move(*busy);
    const LibraryEntry* entry = parts_.library->find(id);
    if (entry == nullptr) return errorResponse(404, "Preset not found");
    auto text = parts_.library->text(*entry);
    if (!text) return storageFailure(text.error());
    // Parsed without the request's depth limit, because a stored record may be nested deeper than
    // a request body.
    auto stored = parseJson(text.value());
    if (!stored) return storageFailure("The stored preset " + id + " cannot be read: " + stored.error());
    auto record = updatedPreset(stored.value(), body, parts_.stamps.now());
    if (!record) return errorResponse(400, record.error());
    // The new record is built in full and checked before this call, so a bad body leaves the
    // stored preset untouched.
    if (auto stored = parts_.library->replace(record.value()); !stored) return storageFailure(stored.error());
    feed_.libraryChanged();
    return jsonResponse(200, record.value());
}

HttpResponse DaemonApi::deletePreset(const std::string& id) {
    if (auto busy = libraryBusy()) return std::move(*busy);
    if (parts_.library->find(id) == nullptr) return errorResponse(404, "Preset not found");
    if (auto removed = parts_.library->remove(id); !removed) return storageFailure(removed.error());
    feed_.libraryChanged();
    return {204, {}};
}

HttpResponse DaemonApi::capture(const Json& body) {
    if (auto busy = libraryBusy()) return std::move(*busy);
    const SwitcherLink& link = parts_.switchers->link();
    if (!link.connected()) return errorResponse(409, "No switcher is connected: nothing to capture");
    auto named = readSuperSourceId(body);
    if (!named) return errorResponse(400, named.error());
    // The id is settled before the boxes are read, so an unknown SuperSource gets a 400 that says
    // how many there are, not a 409.
    auto id = chosenSuperSource(named.value(), settings_.superSourceId, link);
    if (!id) return errorResponse(400, id.error());
    const auto boxes = link.superSourceBoxes(id.value());
    if (!boxes) return errorResponse(409, "No switcher is connected: nothing to capture");
    auto record = capturedPreset(body, *boxes, link.superSourceLook(id.value()), stampNew());
    if (!record) return errorResponse(400, record.error());
    if (auto stored = parts_.library->addFirst(record.value()); !stored) return storageFailure(stored.error());
    feed_.libraryChanged();
    return jsonResponse(201, record.value());
}

void DaemonApi::recallLayout(const Json& body, Responder& respond) {
    auto request = readRecallRequest(body);
    if (!request) return respond(errorResponse(400, request.error()));
    recall(std::move(request).value(), respond);
}

void DaemonApi::recallPreset(const std::string& id, const Json& body, Responder& respond) {
    const auto live = body.find("live");
    // Required with no default, since it decides whether the switcher's picture changes.
    if (live == body.end() || !live->is_boolean()) return respond(errorResponse(400, "live must be true or false"));
    const LibraryEntry* entry = parts_.library->find(id);
    if (entry == nullptr) return respond(errorResponse(404, "Preset not found"));
    // The stored layout and motion, read as the editor loads them.
    auto named = readSuperSourceId(body);
    if (!named) return respond(errorResponse(400, named.error()));
    auto text = parts_.library->text(*entry);
    if (!text) return respond(storageFailure(text.error()));
    auto stored = parseJson(text.value());
    if (!stored) return respond(storageFailure("The stored preset " + id + " cannot be read: " + stored.error()));
    const Json& record = stored.value();
    auto request = storedRecall(record, id, live->get<bool>());
    // A 409 and not a 400: the request is sound, but the stored preset does not hold a layout that
    // can be played.
    if (!request) return respond(errorResponse(409, "The preset cannot be recalled: " + request.error()));
    // The SuperSource comes from the request, not from the preset; when none is named, recall
    // falls back to the setting.
    request.value().superSourceId = named.value();
    recall(std::move(request).value(), respond);
}

void DaemonApi::recall(RecallRequest request, Responder& respond) {
    // A mock run plans against the switcher as it is now, the simulated one when no
    // switcher answers; a live recall without a switcher is refused when it plays.
    const SwitcherLink* link = &parts_.switchers->link();
    if (!request.live && !link->connected()) link = &parts_.switchers->simulated();
    // Ids and sources can be checked only against a switcher that reports them. A live recall
    // without one passes through here and is left for the player to refuse.
    if (link->connected()) {
        auto id = chosenSuperSource(request.superSourceId, settings_.superSourceId, *link);
        if (!id) return respond(errorResponse(400, id.error()));
        // Written back, so that the plan or the player works on the very id that was checked.
        request.superSourceId = id.value();
        if (auto sources = checkSources(request, link->inputs()); !sources) {
            return respond(errorResponse(409, sources.error()));
        }
    }
    if (!request.live) {
        // Nothing is changed.
        const int id = request.superSourceId.value_or(settings_.superSourceId);
        auto current = link->superSourceBoxes(id);
        if (!current) {
            // The link is switched along with the boxes, because the look below must come from the
            // same switcher as they do. A SuperSource the simulated one lacks as well ends in the
            // 409.
            link = &parts_.switchers->simulated();
            current = link->superSourceBoxes(id);
        }
        if (!current) return respond(errorResponse(409, "No switcher is connected"));
        const RecallPlan plan = planRecall(*current, link->superSourceLook(id), request);
        return respond(jsonResponse(200, recallAnswer(request, plan, std::nullopt)));
    }
    // The responder is moved into the callback, so the caller's reference must not be used after
    // this; the earlier answers in this method all return before it. The frame rate is the one set
    // at this moment, and a later change of settings does not reach this call.
    player_.play(std::move(request), settings_.frameRateHz,
                 [respond = std::move(respond)](RecallEnd end) { respond(recallResponse(end)); });
}

}  // namespace orvane::daemon
