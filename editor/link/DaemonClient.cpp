#include "editor/link/DaemonClient.h"

#include "core/base/JsonReaders.h"

#include "editor/link/FewAtATime.h"
#include "editor/link/ListAnswerReader.h"
#include "editor/platform/ReplyLimit.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <deque>
#include <string_view>
#include <vector>

#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>

namespace orvane::link {

namespace {

const char* kClosed = "The daemon link was closed";

DaemonClient::Answer closedAnswer() {
    DaemonClient::Answer answer;
    answer.kind = DaemonClient::Answer::Kind::Closed;
    answer.error = kClosed;
    return answer;
}

Error statusError(int status) { return Error{"Daemon returned " + std::to_string(status)}; }

// The daemon's own `error` text when the failed answer carries one, else the status.
Error errorBodyOrStatus(const DaemonClient::Answer& answer) {
    if (auto body = parseJson(answer.body.toStdString()); body && body->is_object()) {
        const auto it = body->find("error");
        if (it != body->end() && it->is_string()) return Error{it->get<std::string>()};
    }
    return statusError(answer.status);
}

// The checks on an answer before its body is read: closed link, transport failure,
// failing status, and a body that is cut off.
std::optional<Error> unreadable(const DaemonClient::Answer& answer) {
    using Kind = DaemonClient::Answer::Kind;
    if (answer.kind != Kind::Http) return Error{answer.error};
    if (!answer.success()) return statusError(answer.status);
    if (answer.cutOff) return Error{answer.error};
    return std::nullopt;
}

constexpr const char* kNotJson = "The daemon's answer is not valid JSON";

Result<Json> parseBody(const QByteArray& body) {
    auto parsed = parseJson(std::string_view(body.constData(), std::size_t(body.size())));
    if (!parsed) return Error{kNotJson};
    return std::move(*parsed);
}

// The common checks on an answer, then its body as JSON. Nothing means the body parsed and
// is handed over in `json`.
std::optional<Error> failure(const DaemonClient::Answer& answer, Json& json) {
    if (auto error = unreadable(answer)) return error;
    auto parsed = parseBody(answer.body);
    if (!parsed) return Error{parsed.error()};
    json = std::move(parsed).value();
    return std::nullopt;
}

// Rows handed back from a worker through a shared pointer, so awaiting them copies nothing.
using SharedRows = std::shared_ptr<Result<SummaryRows>>;

QCoro::Task<Result<SummaryRows>> rowsFrom(QFuture<SharedRows> work) {
    SharedRows rows = co_await work;
    co_return std::move(*rows);
}

// Runs on a worker: the list read straight into rows, never standing as one JSON tree.
SharedRows rowsOfListBody(const QByteArray& body) {
    auto rows = readListAnswer(std::string_view(body.constData(), std::size_t(body.size())));
    if (!rows) return std::make_shared<Result<SummaryRows>>(Error{kNotJson});
    return std::make_shared<Result<SummaryRows>>(std::move(*rows));
}

// Runs on a worker: the bulk replace's answer read into rows. Summaries as the daemon writes
// them are read straight into rows; anything else (an older daemon's full records, an entry
// that cannot be listed) takes the full check, which reduces records and says what is wrong.
SharedRows rowsOfReplaceAnswer(const QByteArray& body) {
    bool onlySummaries = false;
    auto rows = readListAnswer(std::string_view(body.constData(), std::size_t(body.size())), &onlySummaries);
    if (rows && *rows && onlySummaries) return std::make_shared<Result<SummaryRows>>(std::move(*rows));
    Result<Json> parsed = parseBody(body);
    if (!parsed) return std::make_shared<Result<SummaryRows>>(Error{parsed.error()});
    Result<Json> summaries = readPresetsAsSummaries(*parsed);
    if (!summaries) return std::make_shared<Result<SummaryRows>>(Error{summaries.error()});
    return std::make_shared<Result<SummaryRows>>(records::readSummaryRows(*summaries));
}

// Runs on a worker: the offline store's entry read into rows.
SharedRows rowsOfStoredText(const QString& text) {
    return std::make_shared<Result<SummaryRows>>(records::readSummaryRows(OfflinePresetStore::summariesIn(text)));
}

template <typename T>
Result<T> read(const DaemonClient::Answer& answer, Result<T> (*reader)(const Json&)) {
    Json json;
    if (auto error = failure(answer, json)) return *error;
    return reader(json);
}

Result<Json> summaryOf(Result<Json> preset) {
    if (!preset) return Error{preset.error()};
    return summarizePreset(*preset);
}

// Ids go into the path as one segment: a `/`, `?` or `#` in an imported id must not
// address another endpoint.
QString idSegment(const QString& id) { return QString::fromLatin1(QUrl::toPercentEncoding(id)); }

// The HTTP layer folds these into another path (the collection or the API root).
std::optional<Error> unaddressable(const QString& id) {
    if (id.isEmpty() || id == QStringLiteral(".") || id == QStringLiteral(".."))
        return Error{"The preset id \"" + id.toStdString() + "\" cannot be sent to the daemon"};
    return std::nullopt;
}

}  // namespace

bool isUnreachableMessage(const QString& message) { return message.startsWith(QLatin1String(kUnreachable)); }

Result<std::optional<Json>> readAllPresets(const QByteArray& answer) {
    auto parsed = parseBody(answer);
    if (!parsed) return Error{parsed.error()};
    if (parsed->is_array()) return std::optional<Json>();
    auto presets = readFullPresets(std::move(parsed).value());
    if (!presets) return Error{presets.error()};
    return std::optional<Json>(std::move(presets).value());
}

DaemonClient::DaemonClient(OfflinePresetStore& offline, QString baseAddress, DaemonLimits limits,
                           QNetworkAccessManager* network)
    : offline_(offline), baseAddress_(std::move(baseAddress)), limits_(limits) {
    while (baseAddress_.endsWith(QLatin1Char('/'))) baseAddress_.chop(1);
    if (!network) {
        ownNetwork_ = std::make_unique<QNetworkAccessManager>();
        network = ownNetwork_.get();
    }
    network_ = network;
    // The daemon is on the loopback interface: never route to it through a proxy.
    network_->setProxy(QNetworkProxy::NoProxy);
}

DaemonClient::~DaemonClient() { close(); }

void DaemonClient::close() {
    alive_.reset();
    // Aborting finishes each reply at once, so every suspended operation resumes, sees the
    // closed link and completes instead of waiting forever.
    std::vector<QPointer<QNetworkReply>> pending(pending_.begin(), pending_.end());
    pending_.clear();
    for (const auto& reply : pending)
        if (reply) reply->abort();
}

Result<QString> DaemonClient::presetRecallAddress(const QString& id) const {
    if (auto refused = unaddressable(id)) return *refused;
    return baseAddress_ + QStringLiteral("/api/v1/presets/") + idSegment(id) + QStringLiteral("/recalls");
}

DaemonStatus DaemonClient::offlineStatus() const {
    return DaemonStatus{QStringLiteral("mock"), QStringLiteral("disconnected"), std::nullopt,
                        offline_.clock().isoUtcNow(), std::nullopt, true};
}

QCoro::Task<DaemonClient::Answer> DaemonClient::send(Verb verb, QString path, std::optional<Json> body,
                                                     int stallMs) {
    std::optional<QByteArray> text;
    if (body) text = QByteArray::fromStdString(compactJson(*body));
    co_return co_await sendText(verb, std::move(path), std::move(text), stallMs);
}

QCoro::Task<DaemonClient::Answer> DaemonClient::sendText(Verb verb, QString path, std::optional<QByteArray> body,
                                                         int stallMs) {
    std::weak_ptr<int> alive = alive_;
    if (alive.expired()) co_return closedAnswer();
    QNetworkRequest request(QUrl(baseAddress_ + QStringLiteral("/api/v1") + path));
    request.setTransferTimeout(stallMs);
    // A redirect is an answer like any other status, not something to follow.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QByteArray data;
    if (body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        data = std::move(*body);
    }
    QNetworkReply* reply = nullptr;
    switch (verb) {
    case Verb::Get: reply = network_->get(request); break;
    case Verb::Put: reply = network_->put(request, data); break;
    case Verb::Post: reply = network_->post(request, data); break;
    case Verb::Delete: reply = network_->deleteResource(request); break;
    }
    pending_.insert(reply);
    const auto tooLarge = platform::abortWhenLargerThan(*reply, limits_.maxAnswerBytes);
    // Only reaching the daemon is bounded: the timer stops once the request is sent.
    auto unreached = std::make_shared<bool>(false);
    auto* reach = new QTimer(reply);
    reach->setSingleShot(true);
    QObject::connect(reach, &QTimer::timeout, reply, [reply, unreached] {
        *unreached = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::requestSent, reach, &QTimer::stop);
    reach->start(limits_.reachMs);

    co_await reply;

    reach->stop();
    // deleteLater: the reply may be inside its own finished signal here.
    reply->deleteLater();
    if (alive.expired()) co_return closedAnswer();
    Answer answer;
    pending_.erase(reply);
    if (*tooLarge) {
        answer.kind = Answer::Kind::Unusable;
        answer.error = "The daemon's answer is too large";
        co_return answer;
    }
    if (*unreached) {
        answer.kind = Answer::Kind::Transport;
        answer.error = std::string(kUnreachable) + ": it did not take the request within " +
                       std::to_string(limits_.reachMs) + " ms";
        co_return answer;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        answer.kind = Answer::Kind::Transport;
        answer.error = std::string(kUnreachable) + ": " + reply->errorString().toStdString();
        co_return answer;
    }
    // Once a status has arrived the daemon has answered, even if the connection broke
    // after it (or the network layer files the status under its own error codes): a
    // failing status is the daemon's failure, and a success may have changed its library.
    answer.kind = Answer::Kind::Http;
    answer.status = status.toInt();
    answer.body = reply->readAll();
    if (reply->error() != QNetworkReply::NoError) {
        answer.cutOff = true;
        answer.error = "The daemon's answer was cut off: " + reply->errorString().toStdString();
    }
    co_return answer;
}

QCoro::Task<Result<DaemonStatus>> DaemonClient::getStatus() {
    std::weak_ptr<int> alive = alive_;
    const Answer answer = co_await send(Verb::Get, QStringLiteral("/status"), std::nullopt, limits_.statusMs);
    if (answer.transport() && !alive.expired()) co_return offlineStatus();
    co_return read(answer, &readStatus);
}

QCoro::Task<Result<CompanionStatus>> DaemonClient::getCompanionStatus() {
    const Answer answer =
        co_await send(Verb::Get, QStringLiteral("/companion/status"), std::nullopt, limits_.statusMs);
    co_return read(answer, &readCompanionStatus);
}

QCoro::Task<Result<DaemonSettings>> DaemonClient::getSettings() {
    const Answer answer = co_await send(Verb::Get, QStringLiteral("/settings"), std::nullopt);
    co_return read(answer, &readSettings);
}

QCoro::Task<Result<DaemonSettings>> DaemonClient::putSettings(DaemonSettings settings) {
    co_return co_await putSettingsObject(settingsBody(settings));
}

QCoro::Task<Result<DaemonSettings>> DaemonClient::putSettingsObject(Json settings) {
    const Answer answer = co_await send(Verb::Put, QStringLiteral("/settings"), std::move(settings));
    co_return read(answer, &readSettings);
}

QCoro::Task<Result<Json>> DaemonClient::replacePresets(Json presets, WhenUnreachable unreachable) {
    if (!presets.is_array()) co_return Error{"The presets to load are not a list"};
    for (std::size_t i = 0; i < presets.size(); ++i)
        if (!presets[i].is_object()) co_return notARecord(i);
    Result<Replaced> replaced = co_await sendReplace(compactJson(presets), unreachable);
    if (!replaced) co_return Error{replaced.error()};
    if (Json* summaries = std::get_if<Json>(&replaced.value())) co_return std::move(*summaries);
    co_return read(std::get<Answer>(*replaced), &readPresetsAsSummaries);
}

QCoro::Task<Result<SummaryRows>> DaemonClient::replacePresetsText(std::string presetsArray, WhenUnreachable unreachable) {
    Result<Replaced> replaced = co_await sendReplace(std::move(presetsArray), unreachable);
    if (!replaced) co_return Error{replaced.error()};
    if (const Json* summaries = std::get_if<Json>(&*replaced)) co_return records::readSummaryRows(*summaries);
    Answer& answer = std::get<Answer>(replaced.value());
    if (auto error = unreadable(answer)) co_return *error;
    QFuture<SharedRows> work = QtConcurrent::run(&rowsOfReplaceAnswer, std::move(answer.body));
    co_return co_await rowsFrom(std::move(work));
}

QCoro::Task<Result<DaemonClient::Replaced>> DaemonClient::sendReplace(std::string presetsArray,
                                                                      WhenUnreachable unreachable) {
    std::weak_ptr<int> alive = alive_;
    std::optional<QByteArray> body = replaceBody(presetsArray);
    Answer answer = co_await sendText(Verb::Put, QStringLiteral("/presets"), std::move(body));
    if (alive.expired()) co_return Error{kClosed};
    const bool offline = answer.transport() && unreachable == WhenUnreachable::UseOfflineStore;
    const bool older = answer.kind == Answer::Kind::Http && answer.status == 404;
    if (offline || older) {
        // Only these ways need the presets as values.
        Result<Json> presets = orvane::parseJson(presetsArray);
        presetsArray = std::string();
        if (!presets || !presets->is_array()) co_return Error{"The presets to load are not a list"};
        if (older) {
            Result<Json> rebuilt = co_await replaceByRebuilding(std::move(presets).value());
            if (!rebuilt) co_return Error{rebuilt.error()};
            co_return Replaced{std::move(rebuilt).value()};
        }
        if (auto stored = offline_.replaceAll(*presets); !stored) co_return Error{stored.error()};
        Json summaries = Json::array();
        for (const Json& preset : *presets) summaries.push_back(summarizePreset(preset));
        co_return Replaced{std::move(summaries)};
    }
    if (answer.kind == Answer::Kind::Http && !answer.success()) co_return errorBodyOrStatus(answer);
    co_return Replaced{std::move(answer)};
}

QCoro::Task<Result<Json>> DaemonClient::replaceByRebuilding(Json presets) {
    std::weak_ptr<int> alive = alive_;
    // Check every preset before touching the library, so a bad one deletes nothing.
    std::vector<PresetContent> contents;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        auto content = presetContentOf(presets[i], i);
        if (!content) co_return Error{content.error()};
        contents.push_back(*content);
    }

    // The daemon answered the bulk replace, so every request of the rebuild goes to it: a
    // request it does not take fails the operation rather than landing in the offline
    // store, which would leave the library half here and half there.
    const Result<Json> listed = co_await listPresets(WhenUnreachable::Fail);
    if (alive.expired()) co_return Error{kClosed};
    if (!listed) co_return Error{listed.error()};

    std::vector<QString> ids;
    for (const Json& summary : *listed) {
        const auto id = summary.find("id");
        if (id != summary.end() && id->is_string()) ids.push_back(QString::fromStdString(id->get<std::string>()));
    }
    std::optional<Error> firstFailure;
    // Each answer is taken only while the client lives; the first failure stops the rest.
    const auto failed = [&](const auto& answer) {
        if (alive.expired()) firstFailure = Error{kClosed};
        else if (!answer) firstFailure = Error{answer.error()};
        return firstFailure.has_value();
    };
    co_await fewAtATime<Result<void>>(
        ids.size(), [&](std::size_t i) { return deletePreset(ids[i], WhenUnreachable::Fail); },
        [&](Result<void> deleted) { return !failed(deleted); });
    if (firstFailure) co_return *firstFailure;

    Json summaries = Json::array();
    co_await fewAtATime<Result<Json>>(
        contents.size(), [&](std::size_t i) { return createPreset(contents[i], WhenUnreachable::Fail); },
        [&](Result<Json> created) {
            if (failed(created)) return false;
            summaries.push_back(std::move(created).value());
            return true;
        });
    if (firstFailure) co_return *firstFailure;
    co_return summaries;
}

QCoro::Task<Result<DaemonStatus>> DaemonClient::connectSwitcher(QString host) {
    const Answer answer =
        co_await send(Verb::Post, QStringLiteral("/connection"), connectBody(host));
    if (answer.kind == Answer::Kind::Http && !answer.success()) co_return errorBodyOrStatus(answer);
    co_return read(answer, &readStatus);
}

QCoro::Task<Result<Json>> DaemonClient::listPresets(WhenUnreachable unreachable) {
    std::weak_ptr<int> alive = alive_;
    const Answer answer = co_await send(Verb::Get, QStringLiteral("/presets"), std::nullopt);
    if (answer.transport() && !alive.expired() && unreachable == WhenUnreachable::UseOfflineStore)
        co_return offline_.summaries();
    co_return read(answer, &readSummaries);
}

QCoro::Task<Result<SummaryRows>> DaemonClient::listPresetRows(bool* fromOfflineStore) {
    std::weak_ptr<int> alive = alive_;
    Answer answer = co_await send(Verb::Get, QStringLiteral("/presets"), std::nullopt);
    // The work is made before it is awaited: a temporary inside the awaited expression
    // would be destroyed twice by this compiler.
    QFuture<SharedRows> work;
    const bool offline = answer.transport() && !alive.expired();
    if (fromOfflineStore) *fromOfflineStore = offline;
    if (offline) {
        work = QtConcurrent::run(&rowsOfStoredText, offline_.text());
    } else {
        if (auto error = unreadable(answer)) co_return *error;
        work = QtConcurrent::run(&rowsOfListBody, std::move(answer.body));
    }
    // Nothing below touches the client: it may be gone when the rows are ready.
    co_return co_await rowsFrom(std::move(work));
}

QCoro::Task<Result<SwitcherState>> DaemonClient::getState() {
    const Answer answer = co_await send(Verb::Get, QStringLiteral("/state"), std::nullopt);
    co_return read(answer, &readSwitcherState);
}

QCoro::Task<Result<Json>> DaemonClient::getPreset(QString id) {
    std::weak_ptr<int> alive = alive_;
    if (auto refused = unaddressable(id)) co_return *refused;
    const Answer answer =
        co_await send(Verb::Get, QStringLiteral("/presets/") + idSegment(id), std::nullopt);
    if (answer.transport() && !alive.expired()) co_return offline_.preset(id);
    co_return read(answer, &readPreset);
}

QCoro::Task<Result<std::optional<QByteArray>>> DaemonClient::getAllPresets() {
    std::weak_ptr<int> alive = alive_;
    Answer answer = co_await send(Verb::Get, QStringLiteral("/presets?full=true"), std::nullopt);
    if (alive.expired()) co_return Error{kClosed};
    const bool older = answer.kind == Answer::Kind::Http && (answer.status == 400 || answer.status == 404);
    if (answer.transport() || answer.kind == Answer::Kind::Unusable || older) co_return std::optional<QByteArray>();
    if (auto error = unreadable(answer)) co_return *error;
    co_return std::optional<QByteArray>(std::move(answer.body));
}

QCoro::Task<Result<Json>> DaemonClient::createPreset(PresetContent content, WhenUnreachable unreachable) {
    std::weak_ptr<int> alive = alive_;
    const Answer answer =
        co_await send(Verb::Post, QStringLiteral("/presets"), presetContentBody(content));
    if (answer.transport() && !alive.expired() && unreachable == WhenUnreachable::UseOfflineStore)
        co_return summaryOf(offline_.create(content));
    co_return summaryOf(read(answer, &readPreset));
}

QCoro::Task<Result<Json>> DaemonClient::updatePreset(QString id, PresetContent content) {
    std::weak_ptr<int> alive = alive_;
    if (auto refused = unaddressable(id)) co_return *refused;
    const Answer answer = co_await send(Verb::Put, QStringLiteral("/presets/") + idSegment(id),
                                        presetContentBody(content));
    if (answer.transport() && !alive.expired()) co_return summaryOf(offline_.update(id, content));
    co_return summaryOf(read(answer, &readPreset));
}

QCoro::Task<Result<void>> DaemonClient::deletePreset(QString id, WhenUnreachable unreachable) {
    std::weak_ptr<int> alive = alive_;
    if (auto refused = unaddressable(id)) co_return *refused;
    const Answer answer =
        co_await send(Verb::Delete, QStringLiteral("/presets/") + idSegment(id), std::nullopt);
    if (answer.transport() && !alive.expired() && unreachable == WhenUnreachable::UseOfflineStore)
        co_return offline_.remove(id);
    if (answer.kind != Answer::Kind::Http) co_return Error{answer.error};
    if (!answer.success()) co_return statusError(answer.status);
    co_return Result<void>{};
}

QCoro::Task<Result<RecallResult>> DaemonClient::recallLayout(RecallRequest request) {
    const Answer answer =
        co_await send(Verb::Post, QStringLiteral("/recalls"), recallBody(request));
    // A recall the switcher cannot take (none connected, a source it refuses) says why, and
    // the operator needs that to put it right.
    if (answer.kind == Answer::Kind::Http && answer.status == 409) co_return errorBodyOrStatus(answer);
    co_return read(answer, &readRecallResult);
}

QCoro::Task<Result<Json>> DaemonClient::capturePreset(CaptureRequest request) {
    const Answer answer =
        co_await send(Verb::Post, QStringLiteral("/presets/capture"), captureBody(request));
    co_return summaryOf(read(answer, &readPreset));
}

}  // namespace orvane::link
