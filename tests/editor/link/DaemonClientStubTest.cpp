// The client against a scripted server: the exact requests, and the answers the real
// daemon does not give on demand.

#include "editor/link/DaemonClient.h"
#include "editor/link/FewAtATime.h"

#include "tests/editor/link/StubServer.h"
#include "tests/editor/link/TestSupport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>

namespace orvane::link {
namespace {

using testing::json;
using testing::parsed;
using testing::run;
using testing::StubRequest;
using testing::StubResponse;
using testing::StubServer;
using testing::superSourceBlock;

// A full record, with its boxes inside superSource and with members that summaries drop
// (schemaVersion, updatedAt, motion), so a test can tell a reduced answer from one passed on
// whole.
const QByteArray kPreset =
    R"({"schemaVersion":1,"id":"d1","name":"Daemon","createdAt":"c","updatedAt":"u","source":{"mode":"mock"},)"
    R"("superSource":{"id":0,"boxes":[{"id":0}]},"motion":{}})";
const QByteArray kStatus = R"({"mode":"mock","connection":"connected","updatedAt":"t"})";

// A plausible success answer for every endpoint.
StubResponse happyAnswer(const StubRequest& r) {
    const QByteArray& p = r.path;
    // Exact paths are matched first; what is left at the end is a preset under its id, a create or
    // a capture.
    if (p == "/api/v1/status" || p == "/api/v1/connection") return json(200, kStatus);
    if (p == "/api/v1/companion/status") return json(200, R"({"verifiedPresetIds":["a","b"]})");
    if (p == "/api/v1/settings") return json(200, R"({"frameRateHz":25,"atemHost":"10.0.0.2"})");
    if (p == "/api/v1/state") return json(200, R"({"inputs":[],"superSources":[]})");
    if (p == "/api/v1/recalls") return json(200, R"({"plan":{"actions":[{"action":"unchanged"}]}})");
    if (p == "/api/v1/presets" && r.method == "GET") return json(200, "[" + kPreset + "]");
    if (p == "/api/v1/presets" && r.method == "PUT") return json(200, "[" + kPreset + "]");
    // A delete is answered with 204 and no body, as there is nothing for the client to read.
    if (r.method == "DELETE") return json(204, "");
    // Create, update, capture and fetching one preset all receive the full record, though only the
    // fetch hands it on unreduced.
    return json(200, kPreset);
}

// Pairs a client with a server that answers every endpoint plausibly; a test that needs other
// answers swaps the handler while the client stays the same.
class StubClient : public ::testing::Test, public testing::StoreFixture {
protected:
    // Declared before the client, which needs its address.
    StubServer server{&happyAnswer};
    DaemonClient client{store, server.address()};
    // Needs at least one recorded request. Fetch it anew after each call, since the reference
    // points into a list that grows.
    const StubRequest& last() { return server.requests().back(); }
};

TEST_F(StubClient, EachOperationSendsItsExactRequest) {
    // One operation with the request it must produce. The call is a closure, so it runs only when
    // the loop reaches it and the last request is then its own.
    struct Case {
        const char* name;
        std::function<bool()> call;  // true when the operation succeeded
        QByteArray method;
        QByteArray path;
        QByteArray body;  // empty: no body and no content-type
    };
    // Reduces results of different value types to one bool, so that all the operations fit in one
    // table.
    const auto ok = [](auto&& result) { return result.ok(); };
    // The spaces around the name must reach the daemon as typed, since the client trims only what
    // it stores itself offline. The 6 is the square grid, the one optional member that the body
    // should then contain.
    const PresetContent content{QStringLiteral(" Spaced "), parsed(R"({"id":0,"boxes":[]})"), {}, {}, 6, {}};
    // Bodies are compared byte for byte, so the order of the members counts, and so does leaving
    // out unset values instead of sending null. In the recall, for example, the absent preset id
    // does not appear at all.
    const std::vector<Case> cases = {
        {"getStatus", [&] { return ok(run(client.getStatus())); }, "GET", "/api/v1/status", ""},
        {"getCompanionStatus", [&] { return ok(run(client.getCompanionStatus())); }, "GET", "/api/v1/companion/status", ""},
        {"getSettings", [&] { return ok(run(client.getSettings())); }, "GET", "/api/v1/settings", ""},
        {"putSettings rate alone", [&] { return ok(run(client.putSettings({45, {}}))); }, "PUT", "/api/v1/settings",
         R"({"frameRateHz":45})"},
        {"replacePresets", [&] { return ok(run(client.replacePresets(parsed(R"([{"id":"x","name":"X","k":1}])")))); },
         "PUT", "/api/v1/presets", R"({"presets":[{"id":"x","name":"X","k":1}]})"},
        {"connectSwitcher", [&] { return ok(run(client.connectSwitcher(QStringLiteral(" 10.1.1.1 ")))); }, "POST",
         "/api/v1/connection", R"({"host":" 10.1.1.1 "})"},
        {"listPresets", [&] { return ok(run(client.listPresets())); }, "GET", "/api/v1/presets", ""},
        {"getState", [&] { return ok(run(client.getState())); }, "GET", "/api/v1/state", ""},
        {"getPreset", [&] { return ok(run(client.getPreset(QStringLiteral("d1")))); }, "GET", "/api/v1/presets/d1", ""},
        {"createPreset", [&] { return ok(run(client.createPreset(content))); }, "POST", "/api/v1/presets",
         R"({"name":" Spaced ","superSource":{"id":0,"boxes":[]},"squareGridSubdivisions":6})"},
        {"updatePreset", [&] { return ok(run(client.updatePreset(QStringLiteral("d1"), content))); }, "PUT",
         "/api/v1/presets/d1", R"({"name":" Spaced ","superSource":{"id":0,"boxes":[]},"squareGridSubdivisions":6})"},
        {"deletePreset", [&] { return ok(run(client.deletePreset(QStringLiteral("d1")))); }, "DELETE",
         "/api/v1/presets/d1", ""},
        {"recallLayout", [&] { return ok(run(client.recallLayout({{}, false, parsed(R"({"id":0})"), parsed("{}")}))); },
         "POST", "/api/v1/recalls", R"({"live":false,"superSource":{"id":0},"motion":{}})"},
        {"capturePreset", [&] { return ok(run(client.capturePreset({QStringLiteral("Grab"), 12, {}, true}))); }, "POST",
         "/api/v1/presets/capture", R"({"name":"Grab","widescreenGridSubdivisions":12,"squareGrid":true})"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.call()) << c.name;
        // Fatal, because reading the last request of an empty list is not allowed.
        ASSERT_FALSE(server.requests().isEmpty()) << c.name;
        EXPECT_EQ(last().method, c.method) << c.name;
        EXPECT_EQ(last().path, c.path) << c.name;
        EXPECT_EQ(last().body, c.body) << c.name;
        // A request without a body must not claim a content type either.
        if (c.body.isEmpty())
            EXPECT_FALSE(last().headers.contains("content-type")) << c.name;
        else
            EXPECT_EQ(last().headers.value("content-type"), "application/json") << c.name;
    }
    // As many requests as cases: no operation sends a second one, such as a list read after a
    // create.
    EXPECT_EQ(server.requests().size(), static_cast<qsizetype>(cases.size()));
}

TEST_F(StubClient, FullPresetAnswersAreReducedToSummaries) {
    // What the full record comes down to: the boxes move from superSource to the top level, and
    // schemaVersion, updatedAt and motion disappear.
    const Json summary = parsed(R"({"id":"d1","name":"Daemon","createdAt":"c","source":{"mode":"mock"},"boxes":[{"id":0}]})");
    EXPECT_EQ(*run(client.createPreset({QStringLiteral("n"), superSourceBlock(), {}, {}, {}, {}})), summary);
    EXPECT_EQ(*run(client.updatePreset(QStringLiteral("d1"), {QStringLiteral("n"), superSourceBlock(), {}, {}, {}, {}})), summary);
    EXPECT_EQ(*run(client.capturePreset({QStringLiteral("n"), {}, {}, {}})), summary);
    // What was sent does not matter here; the summaries are made from the answer, which holds one
    // record.
    EXPECT_EQ(*run(client.replacePresets(parsed("[]"))), Json::array({summary}));
    // The list answers with summaries already; they are used as they come.
    EXPECT_EQ(*run(client.listPresets()), Json::array({parsed(kPreset.constData())}));
    // Fetching one preset returns the record whole, motion included, because the editor needs more
    // than a summary to open it.
    EXPECT_EQ(*run(client.getPreset(QStringLiteral("d1"))), parsed(kPreset.constData()));
}

TEST_F(StubClient, IdsTravelAsOnePathSegment) {
    // Each id must decode back to itself as a single segment. A slash, question mark or hash would
    // otherwise end the segment, and a percent sign is encoded too: "%2F" travels as "%252F", so
    // that one decoding gives "%2F" and not a slash.
    const std::vector<std::pair<QString, QByteArray>> cases = {
        {QStringLiteral("../settings?x=1#y /z"), "/api/v1/presets/..%2Fsettings%3Fx%3D1%23y%20%2Fz"},
        {QStringLiteral("%2F"), "/api/v1/presets/%252F"},
        {QStringLiteral("a b"), "/api/v1/presets/a%20b"},
    };
    for (const auto& [id, path] : cases) {
        run(client.getPreset(id));
        EXPECT_EQ(last().path, path) << id.toStdString();
        run(client.deletePreset(id));
        EXPECT_EQ(last().path, path) << id.toStdString();
    }
    // The HTTP layer would fold these into the collection or the API root: never sent.
    const auto sent = server.requests().size();
    // An empty id would address the collection, and the dot forms are removed when a URL is
    // resolved, so these three cannot be written as a segment.
    for (const QString& id : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
        EXPECT_FALSE(run(client.getPreset(id)).ok());
        EXPECT_FALSE(run(client.deletePreset(id)).ok());
        EXPECT_FALSE(run(client.updatePreset(id, {QStringLiteral("n"), superSourceBlock(), {}, {}, {}, {}})).ok());
    }
    // The nine refused calls left the count as it was, so the refusal comes before the network.
    EXPECT_EQ(server.requests().size(), sent);
}

TEST_F(StubClient, AFailingStatusIsReportedAndNeverAnsweredOffline) {
    // The store holds the very preset asked for below, so an operation that wrongly turned to the
    // store would succeed and be noticed.
    setEntry(QStringLiteral(R"([{"id":"p","name":"Stored"}])"));
    server.setHandler([](const StubRequest&) { return json(503, R"({"error":"Busy"})"); });
    // All eight run here, while the list is being built, against a handler that answers 503 with a
    // readable error text.
    const std::vector<std::pair<const char*, std::string>> failures = {
        {"getStatus", run(client.getStatus()).error()},
        {"listPresets", run(client.listPresets()).error()},
        {"getPreset", run(client.getPreset(QStringLiteral("p"))).error()},
        {"createPreset", run(client.createPreset({QStringLiteral("n"), superSourceBlock(), {}, {}, {}, {}})).error()},
        {"updatePreset", run(client.updatePreset(QStringLiteral("p"), {QStringLiteral("n"), superSourceBlock(), {}, {}, {}, {}})).error()},
        {"deletePreset", run(client.deletePreset(QStringLiteral("p"))).error()},
        {"getSettings", run(client.getSettings()).error()},
        {"recallLayout", run(client.recallLayout({{}, true, superSourceBlock(), {}})).error()},
    };
    // Only connect and bulk replace read the error body.
    for (const auto& [operation, message] : failures) EXPECT_EQ(message, "Daemon returned 503") << operation;
    // Neither the create, the update nor the delete reached the stored entry.
    EXPECT_EQ(entry(), QStringLiteral(R"([{"id":"p","name":"Stored"}])"));

    // A redirect status is no success either and is reported like other failing statuses.
    server.setHandler([](const StubRequest&) { return json(302, ""); });
    EXPECT_EQ(run(client.getSettings()).error(), "Daemon returned 302");
}

TEST_F(StubClient, ErrorBodiesOfConnectAndBulkReplace) {
    // One answer with the message that both operations must make of it.
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        std::string expected;
    };
    // The daemon's text is used only when the body is a JSON object whose "error" member is a
    // string. In the other four cases the message falls back to the status number.
    const std::vector<Case> cases = {
        {"error text", 400, R"({"error":"Switcher at 10.0.0.9 did not answer"})", "Switcher at 10.0.0.9 did not answer"},
        {"empty body", 400, "", "Daemon returned 400"},
        {"error not a text", 400, R"({"error":{"code":7}})", "Daemon returned 400"},
        {"not JSON", 500, "<html>oops</html>", "Daemon returned 500"},
        {"no error member", 409, R"({"message":"x"})", "Daemon returned 409"},
    };
    for (const auto& c : cases) {
        // The handler refers to the loop variable, which works because both calls below finish
        // within the same round and the next round sets a new handler.
        server.setHandler([&](const StubRequest&) { return json(c.status, c.body); });
        EXPECT_EQ(run(client.connectSwitcher(QStringLiteral("10.0.0.9"))).error(), c.expected) << c.name;
        EXPECT_EQ(run(client.replacePresets(parsed("[]"))).error(), c.expected) << c.name;
    }
}

TEST_F(StubClient, SuccessfulAnswersThatAreNotTheExpectedJsonFailWithoutAnOfflineBranch) {
    // As the daemon did answer, this stored preset must not be listed in place of the unreadable
    // answer, nor joined by the create.
    setEntry(QStringLiteral(R"([{"id":"p","name":"Stored"}])"));
    server.setHandler([](const StubRequest&) { return json(200, "this is not json"); });
    // The four operations run as the list is built. All of them have an offline branch, so a
    // failure shows that an unreadable answer does not lead into it.
    for (const std::string& message :
         {run(client.listPresets()).error(), run(client.getStatus()).error(), run(client.getPreset(QStringLiteral("p"))).error(),
          run(client.createPreset({QStringLiteral("n"), superSourceBlock(), {}, {}, {}, {}})).error()})
        EXPECT_EQ(message, "The daemon's answer is not valid JSON");

    // Valid JSON of the wrong shape: an object where a list is wanted, a state without inputs, a
    // preset without an id.
    server.setHandler([](const StubRequest&) { return json(200, R"({"unexpected":true})"); });
    EXPECT_FALSE(run(client.listPresets()).ok());
    EXPECT_FALSE(run(client.getState()).ok());
    EXPECT_FALSE(run(client.createPreset({QStringLiteral("n"), superSourceBlock(), {}, {}, {}, {}})).ok());
    EXPECT_EQ(entry(), QStringLiteral(R"([{"id":"p","name":"Stored"}])"));
    // The delete answer's body is never read.
    EXPECT_TRUE(run(client.deletePreset(QStringLiteral("p"))).ok());
}

TEST(StubClientTransport, DroppedAndHungConnectionsCountAsNoAnswer) {
    testing::StoreFixture f;
    f.setEntry(QStringLiteral(R"([{"id":"p","name":"Stored"}])"));
    // The third value makes the server drop the connection without an answer; the fourth, used
    // further down, makes it hold the request.
    StubServer dropping([](const StubRequest&) { return StubResponse{200, {}, true, false}; });
    DaemonClient dropped(f.store, dropping.address());
    // With no answer at all, the operations that have an offline branch take it: the status is the
    // offline one and the list is the single stored preset.
    EXPECT_EQ(run(dropped.getStatus())->connection, QStringLiteral("disconnected"));
    EXPECT_EQ(run(dropped.listPresets())->size(), 1u);
    EXPECT_TRUE(QString::fromStdString(run(dropped.getSettings()).error()).startsWith(QStringLiteral("Cannot reach")));

    // The status reads that polling makes give up on a daemon that takes them and never
    // answers, so the indicator falls back; other requests wait (see below).
    StubServer hanging([](const StubRequest&) { return StubResponse{200, {}, false, true}; });
    // The bound on reaching the daemon is far longer than the 300 ms for status reads, so it is
    // the shorter one that ends them.
    DaemonClient polled(f.store, hanging.address(), DaemonLimits{.reachMs = 5000, .statusMs = 300});
    EXPECT_EQ(run(polled.getStatus())->connection, QStringLiteral("disconnected"));
    // The companion status is bounded too, but it has no offline answer, so giving up is a
    // failure.
    EXPECT_FALSE(run(polled.getCompanionStatus()).ok());
}

// A listener whose queue of connections is full, so a new connection is never taken: a
// daemon that hangs before it accepts anything.
class FullListener {
public:
    // The order matters: the backlog takes effect when listening begins, and the port is known
    // only afterwards because 0 lets the system choose one.
    FullListener() {
        server_.setListenBacklogSize(0);
        server_.setMaxPendingConnections(0);
        server_.listen(QHostAddress::LocalHost, 0);
        // These calls return at once. The sockets take up the room that the system may still leave
        // in a queue of length 0, so that the client's connection finds none.
        for (QTcpSocket& filler : fillers_) filler.connectToHost(QHostAddress::LocalHost, server_.serverPort());
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

private:
    QTcpServer server_;
    // Kept as members because the connections must stay open as long as the listener is in use;
    // destroying a socket would free its place.
    std::array<QTcpSocket, 2> fillers_;
};

TEST(StubClientTransport, ADaemonThatDoesNotTakeTheRequestIsUnreachable) {
    testing::StoreFixture f;
    f.setEntry(QStringLiteral(R"([{"id":"p","name":"Stored"}])"));
    FullListener listener;
    // The status bound is a full minute, so when getStatus gives up, it is the 200 ms bound on
    // reaching the daemon that ended it.
    DaemonClient client(f.store, listener.address(), DaemonLimits{.reachMs = 200, .statusMs = 60000});
    EXPECT_EQ(run(client.listPresets())->size(), 1u);
    EXPECT_EQ(run(client.getStatus())->connection, QStringLiteral("disconnected"));
    // A live recall has no offline branch, so here the message itself can be seen, with the
    // configured 200 in it.
    const auto recall = run(client.recallLayout({{}, true, superSourceBlock(), {}}));
    ASSERT_FALSE(recall.ok());
    EXPECT_EQ(recall.error(), "Cannot reach the daemon: it did not take the request within 200 ms");
}

// Counts the requests that the network layer reports sent in full, as the client sees it.
class SentCountingNetwork : public QNetworkAccessManager {
public:
    int sent = 0;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override {
        QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, data);
        // Connected as soon as the reply exists, before control returns to the event loop, so the
        // signal cannot be missed. With `this` as context the connection ends along with the
        // counter.
        connect(reply, &QNetworkReply::requestSent, this, [this] { ++sent; });
        return reply;
    }
};

// Once the daemon has the request its answer is awaited, however long it takes: a live
// recall answers when it ends, and a write it applied must not land in the store too.
TEST(StubClientTransport, ATakenRequestWaitsForItsAnswerPastTheBoundOnReachingTheDaemon) {
    // One operation, with an answer that cannot be mistaken for what the store would give.
    struct Case {
        const char* name;
        // Returns a task and not a result, so that several operations can be started before any of
        // them has ended.
        std::function<QCoro::Task<bool>(DaemonClient&)> call;  // true when the daemon's answer came back
        QByteArray answer;
    };
    const auto content = PresetContent{QStringLiteral("n"), superSourceBlock(), {}, {}, {}, {}};
    const std::vector<Case> cases = {
        {"recallLayout",
         [](DaemonClient& c) -> QCoro::Task<bool> {
             // Built inside the coroutine, so the request belongs to its frame and not to a caller
             // that has already moved on.
             RecallRequest request{{}, true, superSourceBlock(), {}};
             const auto r = co_await c.recallLayout(std::move(request));
             co_return r.ok() && r->actions.size() == 1;
         },
         R"({"plan":{"actions":[{"action":"moved"}]}})"},
        {"createPreset",
         [content](DaemonClient& c) -> QCoro::Task<bool> {
             // The captured content belongs to the closure and not to the coroutine's frame, so
             // the closure must outlive the suspended task. It does: `cases` owns it until the end
             // of the test.
             const auto r = co_await c.createPreset(content);
             // The id d1 exists only in the daemon's answer; a create in the store would have
             // given another.
             co_return r.ok() && (*r)["id"] == "d1";
         },
         kPreset},
        {"deletePreset",
         [](DaemonClient& c) -> QCoro::Task<bool> { co_return (co_await c.deletePreset(QStringLiteral("p"))).ok(); },
         ""},
        {"listPresets",
         [](DaemonClient& c) -> QCoro::Task<bool> {
             const auto r = co_await c.listPresets();
             // The answer has two presets and the store one, so the size tells where the list came
             // from.
             co_return r.ok() && r->size() == 2;
         },
         "[" + kPreset + "," + kPreset + "]"},
    };
    // Long enough that a busy machine still hands each request over within it: a request
    // not taken in time is rightly given up, and is not what this test is about. The cases
    // run side by side so that the wait past the bound is paid once.
    constexpr int kReachMs = 2000;
    // Everything one case needs, so that the cases share no store, server or counter. The order of
    // the members matters: the client is declared after the store, server and network it uses and
    // so is destroyed before them.
    struct Rig {
        testing::StoreFixture f;
        // Takes each request and keeps it open until the test releases it.
        StubServer held{[](const StubRequest&) { return StubResponse{200, {}, false, true}; }};
        SentCountingNetwork network;
        DaemonClient client{f.store, held.address(), DaemonLimits{.reachMs = kReachMs, .statusMs = kReachMs}, &network};
        // Empty while the operation is under way; that is how giving up early is told apart from
        // waiting.
        std::optional<bool> answered;
        std::optional<QCoro::Task<>> call;
    };
    // Held through pointers so that a rig keeps its address as the vector grows; the client and
    // the continuation below refer to it.
    std::vector<std::unique_ptr<Rig>> rigs;
    for (const auto& c : cases) {
        auto& rig = *rigs.emplace_back(std::make_unique<Rig>());
        rig.f.setEntry(QStringLiteral(R"([{"id":"p","name":"Stored"}])"));
        // The continuation stores the outcome, so the test can look at `answered` without waiting
        // for the task.
        rig.call.emplace(c.call(rig.client).then([&rig](bool ok) { rig.answered = ok; }));
    }
    // True when the condition holds for every rig.
    const auto all = [&](auto&& holds) {
        return std::all_of(rigs.begin(), rigs.end(), [&](const auto& r) { return holds(*r); });
    };
    // Taken: the daemon holds the request and the client has seen it sent in full.
    ASSERT_TRUE(testing::waitUntil(
        [&] { return all([](const Rig& r) { return r.held.heldCount() == 1 && r.network.sent == 1; }); }, 30000));
    // Every client started its bound before it saw its request sent, so a timer started
    // now with half as long again fires after each bound has run out, whatever the load.
    bool boundPassed = false;
    // 2000 * 3 / 2 is 3000 ms. A precise timer is used because Qt's default coarse timer may fire
    // some percent early.
    QTimer::singleShot(kReachMs * 3 / 2, Qt::PreciseTimer, [&] { boundPassed = true; });
    ASSERT_TRUE(testing::waitUntil([&] { return boundPassed; }, 30000));
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_FALSE(rigs[i]->answered) << cases[i].name << ": gave up before the answer";
    // Released only after the bound has passed, so each success below is an answer that came later
    // than it.
    for (std::size_t i = 0; i < cases.size(); ++i) rigs[i]->held.releaseHeld(json(200, cases[i].answer));
    ASSERT_TRUE(testing::waitUntil([&] { return all([](const Rig& r) { return r.answered.has_value(); }); }, 30000));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_TRUE(*rigs[i]->answered) << cases[i].name;
        // A client that had given up would have written the create or the delete to its store as
        // well.
        EXPECT_EQ(rigs[i]->f.keyValues.writes, 0) << cases[i].name;
    }
}

// Any answer with a status is the daemon's, even when the connection breaks after it or
// the network layer files the status under its own error codes: never the offline branch.
TEST(StubClientTransport, AnswersWithAStatusAreNeverTakenForAMissingAnswer) {
    // An answer with two expected messages, as the operations that read the error text and those
    // that report only the status differ.
    struct Case {
        const char* name;
        StubResponse answer;
        std::string textMessage;
        std::string statusMessage;
    };
    // Sends the status and the body, then breaks the connection.
    auto cut = [](int status, QByteArray body) {
        StubResponse r = json(status, std::move(body));
        r.cutOff = true;
        return r;
    };
    // What counts is how far the body got. The 500 is cut after a complete object, so its text can
    // be used; the 413 breaks off inside the string, so only the status is left. The 200 is
    // reported as cut off and not as invalid JSON.
    const std::vector<Case> cases = {
        {"407 with an error body", json(407, R"({"error":"Switcher refused"})"), "Switcher refused",
         "Daemon returned 407"},
        {"500 cut off after its error text", cut(500, R"({"error":"Disk full"})"), "Disk full", "Daemon returned 500"},
        {"413 cut off mid-body", cut(413, R"({"error":"Too)"), "Daemon returned 413", "Daemon returned 413"},
        {"success cut off", cut(200, R"({"mode":"mock")"), "The daemon's answer was cut off",
         "The daemon's answer was cut off"},
    };
    for (const auto& c : cases) {
        testing::StoreFixture f;
        const QString stored = QStringLiteral(R"([{"id":"p","name":"Stored"}])");
        f.setEntry(stored);
        StubServer server([&](const StubRequest&) { return c.answer; });
        DaemonClient client(f.store, server.address());
        const auto starts = [](const std::string& message, const std::string& prefix) {
            return message.rfind(prefix, 0) == 0;
        };
        // Gives a success a text of its own, so that an operation that wrongly fell back on the
        // store shows up as a mismatch with a readable message.
        const auto failure = [](const auto& result) {
            return result.ok() ? std::string("no failure") : result.error();
        };
        // Connect and bulk replace read the daemon's text; the others report the status.
        for (const std::string& message :
             {failure(run(client.connectSwitcher(QStringLiteral("10.0.0.9")))),
              failure(run(client.replacePresets(parsed("[]"))))})
            EXPECT_TRUE(starts(message, c.textMessage)) << c.name << ": " << message;
        for (const std::string& message :
             {failure(run(client.createPreset({QStringLiteral("n"), superSourceBlock(), {}, {}, {}, {}}))),
              failure(run(client.listPresets())), failure(run(client.getStatus()))})
            EXPECT_TRUE(starts(message, c.statusMessage)) << c.name << ": " << message;
        // The delete answer's body is never read: a success is one, cut off or not.
        const auto deleted = run(client.deletePreset(QStringLiteral("p")));
        // Among the cases, only the 200 counts as a delete; the 407, the 500 and the 413 do not.
        EXPECT_EQ(deleted.ok(), c.answer.status == 200) << c.name;
        EXPECT_EQ(f.keyValues.writes, 0) << c.name;
        EXPECT_EQ(f.entry(), stored) << c.name;
    }
}

TEST(StubClientTransport, AnOversizedAnswerFailsWithoutAnOfflineBranch) {
    testing::StoreFixture f;
    f.setEntry(QStringLiteral(R"([{"id":"p","name":"Stored"}])"));
    // Apart from its size of 200002 bytes this is a valid empty list, so only the limit of 100000
    // can make it fail.
    StubServer server([](const StubRequest&) { return json(200, "[" + QByteArray(200000, ' ') + "]"); });
    DaemonClient client(f.store, server.address(), DaemonLimits{.maxAnswerBytes = 100000});
    EXPECT_EQ(run(client.listPresets()).error(), "The daemon's answer is too large");
    EXPECT_EQ(run(client.getStatus()).error(), "The daemon's answer is too large");
    // The limit holds for bulk replace as well, although that operation reads bodies in its own
    // way.
    EXPECT_EQ(run(client.replacePresets(parsed("[]"))).error(), "The daemon's answer is too large");
}

TEST(StubClientTransport, DestroyingTheClientEndsOperationsUnderWay) {
    testing::StoreFixture f;
    StubServer hanging([](const StubRequest&) { return StubResponse{200, {}, false, true}; });
    auto client = std::make_unique<DaemonClient>(f.store, hanging.address());
    // Both stay empty until their operation ends, whether with a value or with an error.
    std::optional<Result<Json>> listed;
    std::optional<Result<DaemonStatus>> status;
    auto first = client->listPresets().then([&](Result<Json> r) { listed = std::move(r); });
    auto second = client->getStatus().then([&](Result<DaemonStatus> r) { status = std::move(r); });
    // Both requests must have arrived first; otherwise the client would be destroyed with nothing
    // under way.
    ASSERT_TRUE(testing::waitUntil([&] { return hanging.requests().size() == 2; }, 10000));
    client.reset();
    // The operations must end, not hang: each continuation still runs after the client has gone.
    ASSERT_TRUE(testing::waitUntil([&] { return listed && status; }, 30000));
    EXPECT_FALSE(listed->ok());
    // A status read normally turns a missing answer into the offline status; with the client
    // destroyed it has to fail instead.
    EXPECT_FALSE(status->ok());
    // Nothing fell back on the store for a client that is gone.
    EXPECT_EQ(f.keyValues.writes, 0);
}

// A daemon without bulk replace: a small library behind list, delete and create.
class LibraryWithoutBulkReplace {
public:
    StubResponse operator()(const StubRequest& r) {
        // This 404 is what makes the client turn to list, delete and create.
        if (r.path == "/api/v1/presets" && r.method == "PUT") return json(404, R"({"error":"Not found"})");
        if (r.path == "/api/v1/presets" && r.method == "GET") {
            Json list = Json::array();
            // The list gives summaries, as the client passes them on unreduced.
            for (const Json& p : library) list.push_back(summarizePreset(p));
            return json(200, QByteArray::fromStdString(compactJson(list)));
        }
        if (r.path.startsWith("/api/v1/presets/") && r.method == "DELETE") {
            // "/api/v1/presets/" has 16 characters, so the rest is the id. It is taken as it
            // stands, without percent decoding, which suits the plain ids used in these tests.
            const std::string id = r.path.mid(16).toStdString();
            Json kept = Json::array();
            for (const Json& p : library)
                if (p["id"] != id) kept.push_back(p);
            library = kept;
            // Counts requests, not removals: an unknown id is counted too and also answered with
            // 204.
            ++deletes;
            return json(204, "");
        }
        if (r.path == "/api/v1/presets" && r.method == "POST") {
            // Comes before the body is recorded, so a dropped create leaves no trace in
            // `createBodies` or in the library.
            if (dropCreates) return StubResponse{0, {}, true};
            Json body = Json::parse(r.body.toStdString());
            // Recorded before the failure is decided, so a create that is refused can be inspected
            // as well.
            createBodies.push_back(body);
            if (failCreateNamed && body["name"] == *failCreateNamed) return json(500, "");
            Json preset = Json::object();
            // The daemon gives the id. The members of the body are copied after it, so an id sent
            // by the client would overwrite this one and the test on new ids would notice.
            preset["id"] = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
            for (auto it = body.begin(); it != body.end(); ++it) preset[it.key()] = it.value();
            library.push_back(preset);
            return json(201, QByteArray::fromStdString(compactJson(preset)));
        }
        return json(404, "");
    }
    Json library = Json::array();
    std::vector<Json> createBodies;
    int deletes = 0;
    std::optional<std::string> failCreateNamed;
    bool dropCreates = false;
};

// Counts the requests under way at any moment.
class CountingNetwork : public QNetworkAccessManager {
public:
    int outstanding = 0;
    int mostOutstanding = 0;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override {
        QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, data);
        // Counted up before the maximum is taken, so the request just started is included.
        mostOutstanding = std::max(mostOutstanding, ++outstanding);
        // A reply finishes on errors and aborts too, so the count also comes down for requests
        // that failed.
        connect(reply, &QNetworkReply::finished, this, [this] { --outstanding; });
        return reply;
    }
};

TEST(StubClientBulkReplace, A404RebuildsTheLibraryFromTheGivenPresets) {
    testing::StoreFixture f;
    // Shared with the server's handler, so the test sees the same library that the requests change
    // and not a copy of it.
    auto daemon = std::make_shared<LibraryWithoutBulkReplace>();
    daemon->library = parsed(R"([{"id":"old1","name":"Old 1"},{"id":"old2","name":"Old 2"}])");
    StubServer server([daemon](const StubRequest& r) { return (*daemon)(r); });
    DaemonClient client(f.store, server.address());

    // The first preset sets all the content fields plus others that must not travel; the second
    // has no motion, and the third has one that is null. All three must be accepted.
    const Json given = parsed(R"([
        {"schemaVersion":1,"id":"g1","name":"First","createdAt":"t","updatedAt":"t","source":{"mode":"x"},
         "widescreenGridSubdivisions":12,"squareGridSubdivisions":6,"squareGrid":false,
         "superSource":{"id":0,"boxes":[{"id":0}]},"motion":{"masterDurationMs":700},"custom":1},
        {"id":"g2","name":"Second","superSource":{"id":0,"boxes":[]}},
        {"id":"g3","name":"Third","superSource":{"id":0,"boxes":[{"id":3}]},"motion":null}])");
    const auto result = run(client.replacePresets(given));
    ASSERT_TRUE(result.ok()) << result.error();

    // Both old presets were removed, and one by one, since this daemon has no other way.
    EXPECT_EQ(daemon->deletes, 2);
    ASSERT_EQ(daemon->library.size(), 3u);
    ASSERT_EQ(result->size(), 3u);
    const std::vector<std::string> names = {"First", "Second", "Third"};
    // The results keep the order given even though the creates may overlap.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ((*result)[i]["name"], names[i]);
        // The daemon gives new ids on create, so callers must go on with the ids in the result and
        // not with those they passed in.
        EXPECT_NE((*result)[i]["id"], given[i]["id"]);
        EXPECT_EQ((*result)[i]["boxes"], given[i]["superSource"]["boxes"]);
    }
    // Compared as a set because overlapping creates may arrive in either order.
    std::set<std::string> libraryNames;
    for (const Json& p : daemon->library) libraryNames.insert(p["name"].get<std::string>());
    EXPECT_EQ(libraryNames, (std::set<std::string>{"First", "Second", "Third"}));
    // Only the six content fields travel; ids, times, source and unknown fields do not.
    for (const Json& body : daemon->createBodies) {
        // Found by name, as the position in the list depends on the order of arrival.
        if (body["name"] != "First") continue;
        EXPECT_EQ(compactJson(body),
                  R"({"name":"First","superSource":{"id":0,"boxes":[{"id":0}]},"motion":{"masterDurationMs":700},)"
                  R"("widescreenGridSubdivisions":12,"squareGridSubdivisions":6,"squareGrid":false})");
    }
    EXPECT_EQ(f.keyValues.writes, 0);
}

TEST(StubClientBulkReplace, TheFirstFailureFailsTheRebuildAndABadPresetDeletesNothing) {
    testing::StoreFixture f;
    auto daemon = std::make_shared<LibraryWithoutBulkReplace>();
    daemon->library = parsed(R"([{"id":"old","name":"Old"}])");
    // The rebuild gets through the delete and the first create, and then receives a 500 with no
    // body.
    daemon->failCreateNamed = "Second";
    StubServer server([daemon](const StubRequest& r) { return (*daemon)(r); });
    DaemonClient client(f.store, server.address());

    // Neither preset has an id, which the rebuild does not need, since ids do not travel.
    const auto failed = run(client.replacePresets(parsed(
        R"([{"name":"First","superSource":{"id":0,"boxes":[]}},{"name":"Second","superSource":{"id":0,"boxes":[]}}])")));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "Daemon returned 500");
    // What was done before the failure stays done.
    ASSERT_EQ(daemon->library.size(), 1u);
    EXPECT_EQ(daemon->library[0]["name"], "First");

    // The bad preset comes second, yet the library still holds its one preset afterwards: the
    // whole list is checked before the first delete, and not each preset as its turn comes.
    const auto bad = run(client.replacePresets(parsed(R"([{"name":"Fine","superSource":{"id":0,"boxes":[]}},
        {"name":"Bad","superSource":{"id":0,"boxes":[]},"squareGrid":"yes"}])")));
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), "Preset 2 has a squareGrid that is not true or false");
    EXPECT_EQ(daemon->library.size(), 1u);
}

TEST(StubClientBulkReplace, TheRebuildRunsAFewRequestsAtATimeAndNeverHalfOffline) {
    testing::StoreFixture f;
    auto daemon = std::make_shared<LibraryWithoutBulkReplace>();
    Json given = Json::array();
    // Forty deletes and forty creates, so that a rebuild sending everything at once would go well
    // beyond the limit.
    for (int i = 0; i < 40; ++i) {
        daemon->library.push_back({{"id", "old" + std::to_string(i)}, {"name", "Old"}});
        given.push_back({{"id", "g" + std::to_string(i)}, {"name", "New " + std::to_string(i)},
                         {"superSource", superSourceBlock(i)}});
    }
    StubServer server([daemon](const StubRequest& r) { return (*daemon)(r); });
    // Declared outside the block below, so it outlives the client that sends through it.
    CountingNetwork network;
    {
        DaemonClient client(f.store, server.address(), {}, &network);
        const auto replaced = run(client.replacePresets(given));
        ASSERT_TRUE(replaced.ok()) << replaced.error();
        EXPECT_EQ(replaced->size(), 40u);
        EXPECT_EQ(daemon->deletes, 40);
        EXPECT_EQ(daemon->library.size(), 40u);
        // The most seen at any moment of the rebuild, deletes and creates included.
        EXPECT_LE(network.mostOutstanding, int(kRequestsUnderWay));

        // The daemon stops taking creates after answering the bulk replace: the operation
        // fails, and nothing lands in the offline store.
        daemon->dropCreates = true;
        // This time the list and the forty deletes are answered and only the creates are dropped.
        // Such a lost connection would send a plain bulk replace to the store, but a rebuild
        // already begun must report it, or the library would be split between the two.
        const auto failed = run(client.replacePresets(given));
        ASSERT_FALSE(failed.ok());
        EXPECT_TRUE(isUnreachableMessage(QString::fromStdString(failed.error()))) << failed.error();
        EXPECT_EQ(f.keyValues.writes, 0);
        EXPECT_TRUE(f.store.presets().empty());
    }
}

TEST_F(StubClient, ABulkReplaceAnsweredWithSummariesKeepsTheirBoxes) {
    // These entries have their boxes at the top level and no superSource. Reducing them as if they
    // were full records would lose the boxes.
    const QByteArray summaries =
        R"([{"id":"n1","name":"One","createdAt":"c","source":{"mode":"mock"},"boxes":[{"id":2,"x":5}]},)"
        R"({"id":"n2","name":"Two","boxes":[]}])";
    server.setHandler([&](const StubRequest&) { return json(200, summaries); });
    const auto replaced = run(client.replacePresets(parsed(R"([{"name":"One","superSource":{"id":0,"boxes":[]}},
        {"name":"Two","superSource":{"id":0,"boxes":[]}}])")));
    ASSERT_TRUE(replaced.ok()) << replaced.error();
    // Nothing is filled in either: the second entry has no createdAt or source and stays without
    // them.
    EXPECT_EQ(*replaced, parsed(summaries.constData()));
}

TEST_F(StubClient, ABulkReplaceReadIntoRowsGivesTheRowsOfTheSummariesItsAnswerReadsAs) {
    // The open reads the answer straight into rows; whatever the answer holds, they must be
    // the rows of the summaries the full check makes of it, or the same refusal.
    const struct {
        // The cases mix both forms an answer may take and the ways it can be unusable: a bad entry
        // after a good one, no list at all, and text that breaks off.
        const char* name;
        QByteArray answer;
    } cases[] = {
        {"summaries", R"([{"id":"n1","name":"One","createdAt":"c","source":{"mode":"mock"},"boxes":[{"id":2,"x":5}]},)"
                      R"({"id":"n2","name":"Two","boxes":[]}])"},
        {"full records", R"([{"id":"n1","name":"One","superSource":{"id":0,"boxes":[{"id":1,"x":-40}]},"motion":{}}])"},
        {"a summary and a record", R"([{"id":"n1","name":"One","boxes":[]},)"
                                   R"({"id":"n2","name":"Two","superSource":{"id":0,"boxes":[{"id":3}]}}])"},
        {"boxes beside a superSource", R"([{"id":"n1","name":"One","boxes":[],"superSource":{"id":0,"boxes":[{"id":1}]}}])"},
        {"an entry without a name", R"([{"id":"n1","name":"One","boxes":[]},{"id":"n2","boxes":[]}])"},
        {"an entry that is no record", R"([{"id":"n1","name":"One","boxes":[]},3])"},
        {"no list", R"({"presets":[]})"},
        {"not JSON", R"([{"id":"n1",)"},
    };
    // What is sent has no bearing on the outcome, as the handler ignores the request.
    const Json presets = parsed(R"([{"name":"One","superSource":{"id":0,"boxes":[]}}])");
    for (const auto& c : cases) {
        server.setHandler([&](const StubRequest&) { return json(200, c.answer); });
        // The checked path serves as the reference for the one that reads rows directly, so no
        // expected rows are written out here.
        const Result<Json> summaries = run(client.replacePresets(presets));
        const Result<SummaryRows> rows = run(client.replacePresetsText(compactJson(presets)));
        // Fatal, because the comparisons below read a value or an error from both results, which
        // must therefore agree on which they hold.
        ASSERT_EQ(rows.ok(), summaries.ok()) << c.name;
        if (summaries)
            EXPECT_EQ(*rows, records::readSummaryRows(*summaries)) << c.name;
        else
            EXPECT_EQ(rows.error(), summaries.error()) << c.name;
    }
}

TEST_F(StubClient, AListEntryWithoutATextIdIsLeftOutAndTheRestKept) {
    // Of the seven entries, three are left out: the one with the number 7 as id, the one without
    // an id, and the bare text. A missing or null name does not exclude an entry, so a, d, e and f
    // stay, in that order.
    server.setHandler([](const StubRequest&) {
        return json(200, R"([{"id":"a","name":"A"},{"id":7,"name":"B"},{"name":"C"},{"id":"d"},"x",)"
                         R"({"id":"e","name":null},{"id":"f","name":"F","boxes":[]}])");
    });
    const auto listed = run(client.listPresets());
    ASSERT_TRUE(listed.ok()) << listed.error();
    EXPECT_EQ(*listed, parsed(R"([{"id":"a","name":"A"},{"id":"d"},{"id":"e","name":null},{"id":"f","name":"F","boxes":[]}])"));
    const auto rows = run(client.listPresetRows());
    ASSERT_TRUE(rows.ok()) << rows.error();
    // The rows must drop the same entries as the list above, although they are read by a separate
    // call.
    ASSERT_EQ(rows->size(), 4u);
    EXPECT_EQ((*rows)[0].id, "a");
    EXPECT_EQ((*rows)[1].id, "d");
    // A null name becomes empty text in a row, whereas the list above keeps the null.
    EXPECT_EQ((*rows)[2].name, "");
    EXPECT_EQ((*rows)[3].id, "f");
}

}  // namespace
}  // namespace orvane::link
