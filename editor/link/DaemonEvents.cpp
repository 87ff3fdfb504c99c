#include "editor/link/DaemonEvents.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace orvane::link {

namespace {

template <typename T>
std::optional<T> decode(const std::string& data, Result<T> (*reader)(const Json&)) {
    const auto json = parseJson(data);
    if (!json) return std::nullopt;
    auto record = reader(*json);
    if (!record) return std::nullopt;
    return std::move(record).value();
}

}  // namespace

DaemonEvents::DaemonEvents(const DaemonClient& client, ConnectionController& connection, QObject* parent)
    : QObject(parent), baseAddress_(client.baseAddress()), connection_(connection) {
    // The daemon is on the loopback interface: never route to it through a proxy.
    network_.setProxy(QNetworkProxy::NoProxy);
    reconnect_.setSingleShot(true);
    connect(&reconnect_, &QTimer::timeout, this, [this] { open(); });
    connect(&connection_, &ConnectionController::superSourcesChanged, this, [this] { reportChosenOnAir(); });
}

DaemonEvents::~DaemonEvents() { stop(); }

void DaemonEvents::start() {
    if (running_) return;
    running_ = true;
    open();
}

void DaemonEvents::stop() {
    running_ = false;
    reconnect_.stop();
    closeReply();
}

void DaemonEvents::open() {
    if (!running_ || reply_) return;
    QNetworkRequest request(QUrl(baseAddress_ + QStringLiteral("/api/v1/events")));
    request.setRawHeader("Accept", "text/event-stream");
    request.setRawHeader("Cache-Control", "no-store");
    request.setTransferTimeout(kSilenceMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    parser_.reset();
    discarded_ = 0;
    reply_ = network_.get(request);
    connect(reply_, &QNetworkReply::readyRead, this, &DaemonEvents::onReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &DaemonEvents::onFinished);
}

bool DaemonEvents::acceptable() const {
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray type = reply_->header(QNetworkRequest::ContentTypeHeader).toByteArray().trimmed().toLower();
    return status == 200 && type.startsWith("text/event-stream");
}

void DaemonEvents::onReadyRead() {
    // Not a stream (an older daemon, an error answer): its body is dropped and it is left
    // to end by itself, as aborting an answer with an error status muddles the network
    // layer's error, unless it runs on past the bound. The stream is tried again later.
    if (!acceptable()) {
        discarded_ += reply_->readAll().size();
        if (discarded_ > qint64(EventStreamParser::kMaxEventBytes)) onFinished();
        return;
    }
    setStreaming(true);
    const QByteArray chunk = reply_->readAll();
    auto events = parser_.feed(std::string_view(chunk.constData(), std::size_t(chunk.size())));
    // A stream that cannot be read is given up and opened again later.
    if (!events) return onFinished();
    for (const StreamEvent& event : *events) {
        dispatch(event);
        // A handler may have stopped the listener.
        if (!reply_) return;
    }
}

void DaemonEvents::onFinished() {
    closeReply();
    if (running_) reconnect_.start(kReconnectMs);
}

void DaemonEvents::closeReply() {
    if (!reply_) return;
    QNetworkReply* reply = std::exchange(reply_, nullptr);
    reply->disconnect(this);
    if (!reply->isFinished()) reply->abort();
    // deleteLater: this may run inside the reply's own signal.
    reply->deleteLater();
    setStreaming(false);
    // Nothing keeps them current any more.
    connection_.setSwitcherBoxes(std::nullopt);
    setOnAir({});
}

void DaemonEvents::setOnAir(std::vector<SuperSourceOnAir> everywhere) {
    everywhere_ = std::move(everywhere);
    reportChosenOnAir();
}

void DaemonEvents::reportChosenOnAir() {
    SuperSourceOnAir chosen{connection_.chosenSuperSource(), false, false, {}};
    for (const SuperSourceOnAir& where : everywhere_)
        if (where.id == chosen.id) chosen = where;
    if (chosen == onAir_) return;
    onAir_ = std::move(chosen);
    emit onAirChanged(onAir_);
}

void DaemonEvents::setStreaming(bool streaming) {
    if (streaming == streaming_) return;
    streaming_ = streaming;
    emit streamingChanged(streaming_);
}

void DaemonEvents::dispatch(const StreamEvent& event) {
    // An event that does not read is skipped: polling still brings what it would have said.
    if (event.name == "status") {
        if (auto status = decode(event.data, &readStatus)) connection_.takeStreamedStatus(*status);
        // A daemon that says nothing of the air leaves it as it was.
        if (const auto json = parseJson(event.data); json && json->is_object() && json->contains("onAir")) {
            if (auto onAir = readOnAir((*json)["onAir"])) setOnAir(std::move(*onAir));
        }
    } else if (event.name == "tally") {
        if (auto onAir = decode(event.data, &readOnAir)) setOnAir(std::move(*onAir));
    } else if (event.name == "companion") {
        if (auto companion = decode(event.data, &readCompanionStatus)) connection_.takeStreamedCompanion(*companion);
    } else if (event.name == "boxes") {
        if (auto superSource = decode(event.data, &readSuperSource); superSource && superSource->id == 0)
            connection_.setSwitcherBoxes(superSource->boxes);
    } else if (event.name == "recall-started") {
        if (auto recall = decode(event.data, &readRecallEvent)) emit recallStarted(*recall);
    } else if (event.name == "recall-finished") {
        if (auto recall = decode(event.data, &readRecallEvent)) emit recallFinished(*recall);
    }
}

}  // namespace orvane::link
