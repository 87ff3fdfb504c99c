#pragma once

// Listens to the daemon's event stream so that status, verified presets, the switcher's
// boxes, what it puts on air and recalls arrive as they happen rather than at the next poll. Polling goes on
// beside it unchanged; the stream only brings things sooner. The stream is reopened a
// moment after it ends, until stop().

#include "editor/link/ConnectionController.h"
#include "editor/link/DaemonClient.h"
#include "editor/link/DaemonRecords.h"
#include "editor/link/EventStreamParser.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QTimer>

class QNetworkReply;

namespace orvane::link {

class DaemonEvents : public QObject {
    Q_OBJECT

public:
    // Pause before the stream is opened again after it ended or could not be opened.
    static constexpr int kReconnectMs = 1000;
    // The daemon writes a keep-alive after 15 s of silence: a stream silent for three of
    // them is a hung daemon, given up and reopened.
    static constexpr int kSilenceMs = 45000;

    // The listener reads the daemon the client talks to; the connection must outlive it.
    DaemonEvents(const DaemonClient& client, ConnectionController& connection, QObject* parent = nullptr);
    ~DaemonEvents() override;

    void start();
    // Tear-down: closes the stream and opens no other.
    void stop();
    // Whether a stream is attached now (answered 200 as an event stream).
    bool streaming() const { return streaming_; }
    // Where the SuperSource being edited, the one chosen, is seen; nowhere while no stream
    // keeps it current.
    const SuperSourceOnAir& onAir() const { return onAir_; }

signals:
    void streamingChanged(bool streaming);
    void recallStarted(const orvane::link::RecallEvent& recall);
    void recallFinished(const orvane::link::RecallEvent& recall);
    void onAirChanged(const orvane::link::SuperSourceOnAir& onAir);

private:
    void open();
    void onReadyRead();
    void onFinished();
    void closeReply();
    void setStreaming(bool streaming);
    // Whether the answer is an event stream; nothing is read from any other.
    bool acceptable() const;
    void dispatch(const StreamEvent& event);
    // Keeps where every SuperSource is seen and reports the chosen one's.
    void setOnAir(std::vector<SuperSourceOnAir> everywhere);
    void reportChosenOnAir();

    QString baseAddress_;
    ConnectionController& connection_;
    QNetworkAccessManager network_;
    QNetworkReply* reply_ = nullptr;
    EventStreamParser parser_;
    qint64 discarded_ = 0;  // bytes of an answer that is no event stream
    QTimer reconnect_;
    bool running_ = false;
    bool streaming_ = false;
    std::vector<SuperSourceOnAir> everywhere_;
    SuperSourceOnAir onAir_;
};

}  // namespace orvane::link
