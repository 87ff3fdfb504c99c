// The event stream listener against a stub daemon that streams in pieces: what it sets in
// the connection state, what it reports of recalls, and how it reopens the stream.

#include "editor/link/DaemonEvents.h"
#include "editor/link/DaemonLink.h"

#include "tests/editor/link/ConnectionTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvane::link {
namespace {

using testing::json;
using testing::StubRequest;
using testing::StubResponse;
using testing::StubServer;
using testing::waitUntil;

const QByteArray kConnected = R"({"mode":"atem","connection":"connected","productIdentifier":"Sim"})";
const QByteArray kBoxes = R"({"id":0,"boxes":[{"id":0,"enabled":true,"x":100}]})";

struct Listener : testing::ConnectionFixture {
    explicit Listener(const QString& address) : ConnectionFixture(address), events(client, connection) {
        QObject::connect(&events, &DaemonEvents::recallStarted, [this](const RecallEvent& r) {
            recalls.push_back({"started", r});
        });
        QObject::connect(&events, &DaemonEvents::recallFinished, [this](const RecallEvent& r) {
            recalls.push_back({"finished", r});
        });
    }
    DaemonEvents events;
    std::vector<std::pair<std::string, RecallEvent>> recalls;
};

int streamRequests(const StubServer& server) {
    int n = 0;
    for (const StubRequest& r : server.requests())
        if (r.method == "GET" && r.path == "/api/v1/events") ++n;
    return n;
}

TEST(DaemonEvents, StreamedEventsSetTheConnectionStateAndReportRecallsAsTheyArrive) {
    StubServer daemon([](const StubRequest&) { return StubResponse{200, {}, false, false, false, true}; });
    Listener listener(daemon.address());
    const ConnectionController& connection = listener.connection;
    listener.events.start();
    ASSERT_TRUE(waitUntil([&] { return daemon.openStreams() == 1; }, 30000));
    EXPECT_EQ(daemon.requests().at(0).headers.value("accept"), "text/event-stream");

    // The snapshot, cut in the middle of an event.
    daemon.writeToStreams("event: status\ndata: " + kConnected + "\n\nevent: boxes\ndata: {\"id\":0,");
    ASSERT_TRUE(waitUntil([&] { return connection.connected(); }, 30000));
    EXPECT_TRUE(listener.events.streaming());
    EXPECT_EQ(connection.status()->productIdentifier, QStringLiteral("Sim"));
    EXPECT_FALSE(connection.switcherBoxes());
    daemon.writeToStreams(kBoxes.mid(8) + "\r\n\r\nevent: companion\r\ndata: {\"verifiedPresetIds\":[\"p1\"]}\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return !connection.verifiedPresetIds().isEmpty(); }, 30000));
    EXPECT_EQ(connection.switcherBoxes(), Json::parse(kBoxes.toStdString())["boxes"]);
    EXPECT_EQ(connection.verifiedPresetIds(), QStringList{QStringLiteral("p1")});

    // A recall, with a keep-alive and an event that does not read among its events.
    daemon.writeToStreams(": keep-alive\n\nevent: recall-started\ndata: {\"presetId\":\"p2\",\"live\":true,\"durationMs\":800}\n\n"
                          "event: boxes\ndata: {\"id\":0,\"boxes\":[]}\n\nevent: boxes\ndata: not json\n\n"
                          "event: recall-finished\ndata: {\"presetId\":\"p2\",\"live\":true,\"durationMs\":800}\n\n");
    ASSERT_TRUE(waitUntil([&] { return listener.recalls.size() == 2; }, 30000));
    EXPECT_EQ(listener.recalls[0], std::make_pair(std::string("started"), RecallEvent{QStringLiteral("p2"), true, 800, false}));
    EXPECT_EQ(listener.recalls[1].first, "finished");
    EXPECT_EQ(connection.switcherBoxes(), Json::array());

    // The switcher goes away: the ids empty with it, and a companion report while it is
    // away marks nothing.
    daemon.writeToStreams(R"(event: status
data: {"mode":"atem","connection":"disconnected"}

event: companion
data: {"verifiedPresetIds":["p1"]}

)");
    ASSERT_TRUE(waitUntil([&] { return !connection.connected(); }, 30000));
    EXPECT_TRUE(connection.verifiedPresetIds().isEmpty());
    EXPECT_FALSE(connection.switcherBoxes()) << "they were the switcher's that went";
    daemon.writeToStreams("event: status\ndata: " + kConnected + "\n\nevent: boxes\ndata: " + kBoxes + "\n\n");
    ASSERT_TRUE(waitUntil([&] { return connection.switcherBoxes().has_value(); }, 30000));

    // The daemon ends the stream: the boxes are no longer kept, and the stream reopens.
    daemon.closeStreams();
    ASSERT_TRUE(waitUntil([&] { return !listener.events.streaming(); }, 30000));
    EXPECT_FALSE(connection.switcherBoxes());
    ASSERT_TRUE(waitUntil([&] { return daemon.openStreams() == 1; }, 10000));
    EXPECT_EQ(streamRequests(daemon), 2);
    daemon.writeToStreams("event: boxes\ndata: " + kBoxes + "\n\n");
    ASSERT_TRUE(waitUntil([&] { return connection.switcherBoxes().has_value(); }, 30000));

    // Stopping closes the stream.
    listener.events.stop();
    EXPECT_FALSE(listener.events.streaming());
    EXPECT_FALSE(connection.switcherBoxes());
    ASSERT_TRUE(waitUntil([&] { return daemon.openStreams() == 0; }, 30000));
}

TEST(DaemonEvents, AnAnswerWrittenBeforeTheStreamedBoxesDoesNotDropThem) {
    // The connect answer says "connecting": written before the link was made, it can
    // arrive after the stream already brought the connected switcher's boxes.
    testing::ScriptedDaemon daemon;
    daemon.answers["GET /api/v1/events"] = StubResponse{200, {}, false, false, false, true};
    daemon.answers["POST /api/v1/connection"] = json(200, R"({"mode":"atem","connection":"connecting"})");
    daemon.answers["GET /api/v1/status"] = json(200, R"({"mode":"atem","connection":"connecting"})");
    Listener listener(daemon.server.address());
    const ConnectionController& connection = listener.connection;
    listener.events.start();
    ASSERT_TRUE(waitUntil([&] { return daemon.server.openStreams() == 1; }, 30000));
    daemon.server.writeToStreams("event: status\ndata: " + kConnected + "\n\nevent: boxes\ndata: " + kBoxes + "\n\n");
    ASSERT_TRUE(waitUntil([&] { return connection.switcherBoxes().has_value(); }, 30000));

    listener.connection.connectSwitcher(QStringLiteral("10.0.0.9"));
    ASSERT_TRUE(waitUntil([&] { return daemon.count("POST /api/v1/connection") == 1 && !listener.connection.connecting(); }, 30000));
    EXPECT_FALSE(connection.connected());
    EXPECT_EQ(connection.switcherBoxes(), Json::parse(kBoxes.toStdString())["boxes"]);
}

TEST(DaemonEvents, AnAnswerThatIsNoReadableStreamIsGivenUpAndTriedAgain) {
    struct Case {
        const char* name;
        StubResponse first;
        QByteArray written;  // into the stream, when the first answer is one
    };
    const std::vector<Case> cases = {
        {"an older daemon without the stream", json(404, R"({"error":"Not found"})"), {}},
        {"a refusal", json(503, R"({"error":"Too many event clients"})"), {}},
        {"JSON instead of a stream", json(200, "event: status\ndata: " + kConnected + "\n\n"), {}},
        {"an event larger than any the daemon sends", StubResponse{200, "event: status\ndata: ", false, false, false, true},
         QByteArray(int(EventStreamParser::kMaxEventBytes) + 1, 'x')},
    };
    for (const auto& c : cases) {
        int answered = 0;
        StubServer daemon([&](const StubRequest&) {
            return answered++ == 0 ? c.first : StubResponse{200, {}, false, false, false, true};
        });
        Listener listener(daemon.address());
        listener.events.start();
        ASSERT_TRUE(waitUntil([&] { return streamRequests(daemon) == 1; }, 30000)) << c.name;
        if (!c.written.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return daemon.openStreams() == 1; }, 30000)) << c.name;
            daemon.writeToStreams(c.written);
        }
        ASSERT_TRUE(waitUntil([&] { return daemon.openStreams() == 1 && streamRequests(daemon) == 2; }, 10000))
            << c.name;
        EXPECT_FALSE(listener.connection.status()) << c.name;
        // The stream opened again is read as usual.
        daemon.writeToStreams("event: status\ndata: " + kConnected + "\n\n");
        ASSERT_TRUE(waitUntil([&] { return listener.connection.connected(); }, 30000)) << c.name;
    }
}

// The preview starts from the switcher's boxes: those the stream keeps while it runs,
// else a read of the daemon's state.
TEST(DaemonLink, TheSuperSourceComesFromTheStreamWhileItRunsElseFromTheState) {
    testing::ScriptedDaemon daemon;
    daemon.answers["GET /api/v1/events"] = StubResponse{200, "event: boxes\ndata: " + kBoxes + "\n\n", false, false, false, true};
    daemon.answers["GET /api/v1/state"] =
        json(200, R"({"inputs":[{"id":1,"shortName":"CAM1"}],"superSources":[{"id":0,"boxes":[{"id":3}]}]})");
    platform::fakes::FakeServices services;
    DaemonLink link(services.services(), daemon.server.address());
    link.start();
    ASSERT_TRUE(waitUntil([&] { return link.connection().switcherBoxes().has_value(); }, 30000));
    // The start-up read of the inputs is done.
    ASSERT_TRUE(waitUntil([&] { return link.connection().sourceList().size() == 2; }, 30000));
    const int reads = daemon.count("GET /api/v1/state");

    const Result<SwitcherState> streamed = testing::run(link.superSourceState());
    ASSERT_TRUE(streamed.ok()) << streamed.error();
    EXPECT_EQ(streamed->superSourceZeroBoxes(), Json::parse(kBoxes.toStdString())["boxes"]);
    EXPECT_EQ(daemon.count("GET /api/v1/state"), reads);

    // The stream keeps SuperSource 0's boxes alone: another SuperSource, or the art and
    // border, are read from the state.
    for (const auto& [superSourceId, withLook] : {std::pair{1, false}, std::pair{0, true}}) {
        const int before = daemon.count("GET /api/v1/state");
        ASSERT_TRUE(testing::run(link.superSourceState(superSourceId, withLook)).ok());
        EXPECT_EQ(daemon.count("GET /api/v1/state"), before + 1) << superSourceId << " " << withLook;
    }

    link.events().stop();
    const int beforeStop = daemon.count("GET /api/v1/state");
    const Result<SwitcherState> read = testing::run(link.superSourceState());
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read->superSourceZeroBoxes(), Json::parse(R"([{"id":3}])"));
    EXPECT_EQ(daemon.count("GET /api/v1/state"), beforeStop + 1);
    link.shutdown();
}

}  // namespace
}  // namespace orvane::link
