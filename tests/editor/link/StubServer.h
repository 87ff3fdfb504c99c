#pragma once

// A tiny HTTP server on a free loopback port that records each request and answers
// from a script, for the answers the real daemon never gives (failures, odd bodies,
// dropped or hung connections). One request per connection. An answer can also be an
// event stream that stays open for the test to write to.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

namespace orvane::link::testing {

struct StubRequest {
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
};

struct StubResponse {
    int status = 200;
    QByteArray body;
    // Close the connection without answering, or keep it open without answering.
    bool drop = false;
    bool hang = false;
    // Announce a longer body than the one sent and close: the answer is cut off.
    bool cutOff = false;
    // Answer as an event stream: headers and `body` now, then whatever the test writes,
    // until it closes the stream.
    bool stream = false;
};

inline StubResponse json(int status, QByteArray body) { return StubResponse{status, std::move(body)}; }

class StubServer {
public:
    using Handler = std::function<StubResponse(const StubRequest&)>;

    explicit StubServer(Handler handler = {}) : handler_(std::move(handler)) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] { accept(); });
    }
    ~StubServer() {
        for (const auto& socket : open_)
            if (socket) socket->abort();
    }

    void setHandler(Handler handler) { handler_ = std::move(handler); }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    quint16 port() const { return server_.serverPort(); }
    const QList<StubRequest>& requests() const { return requests_; }
    // Answers every request that the script held with `hang`.
    void releaseHeld(const StubResponse& response) {
        const auto held = held_;
        held_.clear();
        for (const auto& socket : held)
            if (socket) write(socket, response);
    }
    qsizetype heldCount() const { return held_.size(); }
    // Writes to every open event stream.
    void writeToStreams(const QByteArray& data) {
        for (const auto& socket : streams_)
            if (socket) socket->write(data);
    }
    // Ends every open event stream, as a daemon going away would.
    void closeStreams() {
        for (const auto& socket : streams_)
            if (socket) socket->disconnectFromHost();
        streams_.clear();
    }
    // Event streams still open at both ends.
    qsizetype openStreams() const {
        qsizetype n = 0;
        for (const auto& socket : streams_)
            if (socket && socket->state() == QAbstractSocket::ConnectedState) ++n;
        return n;
    }

private:
    void accept() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            open_ << socket;
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                if (auto request = parse(*buffer)) {
                    buffer->clear();
                    answer(socket, *request);
                }
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    static std::optional<StubRequest> parse(const QByteArray& data) {
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end < 0) return std::nullopt;
        const QList<QByteArray> lines = data.left(end).split('\n');
        StubRequest request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        if (data.size() - end - 4 < length) return std::nullopt;
        request.body = data.mid(end + 4, length);
        return request;
    }

    void answer(QTcpSocket* socket, const StubRequest& request) {
        requests_ << request;
        const StubResponse response = handler_ ? handler_(request) : StubResponse{};
        if (response.hang) {
            held_ << socket;
            return;
        }
        if (response.stream) {
            socket->write("HTTP/1.1 " + QByteArray::number(response.status) +
                          " Stub\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
                          "Connection: close\r\n\r\n" + response.body);
            streams_ << socket;
            return;
        }
        write(socket, response);
    }

    static void write(QTcpSocket* socket, const StubResponse& response) {
        if (response.drop) {
            socket->abort();
            return;
        }
        QByteArray text = "HTTP/1.1 " + QByteArray::number(response.status) + " Stub\r\n";
        if (!response.body.isEmpty()) text += "Content-Type: application/json\r\n";
        const qsizetype announced = response.body.size() + (response.cutOff ? 100 : 0);
        text += "Content-Length: " + QByteArray::number(announced) + "\r\nConnection: close\r\n\r\n";
        text += response.body;
        socket->write(text);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    Handler handler_;
    QList<StubRequest> requests_;
    QList<QPointer<QTcpSocket>> open_;
    QList<QPointer<QTcpSocket>> held_;
    QList<QPointer<QTcpSocket>> streams_;
};

}  // namespace orvane::link::testing
