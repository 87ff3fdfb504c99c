// The event stream in memory: the per-client queue and its bound, and what the request
// path tells a client (snapshot, recalls, boxes, status, verified presets) and in which
// order.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "tests/daemon/EventText.h"
#include "tests/daemon/InMemoryDaemon.h"
#include "tests/daemon/Layouts.h"

namespace {

using namespace orvane::daemon;
using namespace orvane::daemon::testing;
using Json = nlohmann::ordered_json;

// An open stream on the in-memory daemon and the events taken from it so far.
struct Listener {
    std::shared_ptr<EventStream> stream;
    // Text taken from the stream but not yet parsed into events; it lives across calls so that an
    // unfinished event could be completed by a later take.
    std::string text;

    // The request goes through the API without a socket. A refused request leaves the stream null,
    // so tests that doubt it check before calling take.
    explicit Listener(InMemoryDaemon& d) : stream(d.send(InMemoryDaemon::request("GET", "/api/v1/events")).events) {}

    std::vector<StreamEvent> take() {
        text += stream->take();
        return takeEvents(text);
    }
};

// One stream is never read and the other is emptied as it goes, under the same bound, so only the
// unread one may be dropped.
TEST(EventStreamQueue, AClientThatFallsBehindIsDroppedAndTheOthersKeepEveryEvent) {
    struct Case {
        const char* name;
        EventLimits limits;
        int fitting;  // events of the size below that fit
    };
    const Json data{{"text", std::string(40, 'x')}};  // about 70 bytes as an event
    // Measured from the hub's own text, so the byte bound below follows the real event size.
    const std::size_t size = EventHub::eventText("e", data)->size();
    // Each case leaves the other bound far out of reach. Three and a half event sizes hold three
    // events, and the fourth goes over.
    const Case cases[] = {{"bound by count", {4, 1 << 20}, 4}, {"bound by bytes", {100, size * 3 + size / 2}, 3}};
    for (const Case& c : cases) {
        EventHub hub(16, c.limits);
        auto idle = hub.subscribe();
        auto reader = hub.subscribe();
        int wakes = 0;
        idle->setWakeUp([&] { ++wakes; });
        std::string read;
        for (int i = 0; i < c.fitting; ++i) {
            hub.publish("e", data);
            read += reader->take();
        }
        EXPECT_FALSE(idle->closed()) << c.name;
        EXPECT_EQ(wakes, 1) << c.name << ": woken once, when its queue got its first event";
        // One event more than fits. The reader has emptied its queue and holds only this one, so
        // it stays well inside the bound.
        hub.publish("e", data);
        EXPECT_TRUE(idle->closed()) << c.name;
        EXPECT_EQ(wakes, 2) << c.name << ": woken to end the connection";
        // What was queued before the drop is thrown away, not delivered late.
        EXPECT_EQ(idle->take(), "") << c.name;
        for (int i = 0; i < 10; ++i) {
            hub.publish("e", data);
            read += reader->take();
        }
        EXPECT_FALSE(reader->closed()) << c.name;
        // The fitting events, the one that caused the drop and the ten after it: 4 + 11 = 15 by
        // count, 3 + 11 = 14 by bytes.
        EXPECT_EQ(takeEvents(read).size(), static_cast<std::size_t>(c.fitting + 11)) << c.name;
    }
}

// A place can be freed in two ways, by closing the stream or by letting go of its last reference;
// both are tried with the hub full.
TEST(InMemoryEvents, SixteenClientsAtMostAndAPlaceFreesWhenOneEnds) {
    InMemoryDaemon d;
    std::vector<std::shared_ptr<EventStream>> clients;
    for (int i = 0; i < 16; ++i) {
        HttpResponse r = d.call("GET", "/api/v1/events");
        ASSERT_EQ(r.status, 200) << i;
        ASSERT_TRUE(r.events) << i;
        clients.push_back(r.events);
    }
    const HttpResponse refused = d.call("GET", "/api/v1/events");
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(Json::parse(refused.body)["error"], "Too many event clients");
    EXPECT_FALSE(refused.events);

    // The vector still holds this stream, so it is the close that frees the place, not the
    // destruction.
    clients[3]->close();  // its connection ended
    clients.push_back(d.call("GET", "/api/v1/events").events);
    EXPECT_TRUE(clients.back());
    // No close here: the vector held the last reference, as the response it came from is gone.
    clients[5].reset();  // its session let go of it
    clients.push_back(d.call("GET", "/api/v1/events").events);
    EXPECT_TRUE(clients.back());
    // Two places were freed and two taken, so the hub is full again.
    EXPECT_EQ(d.call("GET", "/api/v1/events").status, 503);

    HttpRequest page = InMemoryDaemon::request("GET", "/api/v1/events");
    page.headers.emplace_back("origin", "http://evil.example");
    // With the hub still full, 403 instead of 503 shows that the origin is checked before a place
    // is asked for.
    EXPECT_EQ(d.send(page).status, 403);
    EXPECT_EQ(d.call("POST", "/api/v1/events", "{}").status, 405);
}

TEST(InMemoryEvents, ASnapshotFirstThenARecallsStartItsFramesAndItsEndInOrder) {
    InMemoryDaemon d;
    const HttpResponse created =
        d.call("POST", "/api/v1/presets", R"({"name":"Wide","superSource":)" + layoutText(1200) + "}");
    ASSERT_EQ(created.status, 201);
    const std::string id = Json::parse(created.body)["id"];

    // Opened after the preset was created, so the first take holds the snapshot alone.
    Listener client(d);
    ASSERT_TRUE(client.stream);
    const auto snapshot = client.take();
    ASSERT_EQ(namesOf(snapshot), (std::vector<std::string>{"status", "boxes", "companion"}));
    EXPECT_EQ(snapshot[0].json()["mode"], "mock");
    EXPECT_EQ(snapshot[0].json()["connection"], "connected");
    EXPECT_EQ(snapshot[1].data, boxesEventText(-800));
    EXPECT_EQ(snapshot[2].data, R"({"verifiedPresetIds":[]})");

    ASSERT_EQ(d.call("POST", "/api/v1/presets/" + id + "/recalls", R"({"live":true})").status, 200);
    const auto events = client.take();
    // Guards the indexing from the back below.
    ASSERT_GE(events.size(), 4u);
    // Start and finish carry the same data when a recall runs to its end.
    const std::string started = R"({"presetId":")" + id + R"(","live":true,"durationMs":0})";
    EXPECT_EQ(events.front().name, "recall-started");
    EXPECT_EQ(events.front().data, started);
    EXPECT_EQ(events[events.size() - 2].name, "recall-finished");
    EXPECT_EQ(events[events.size() - 2].data, started);
    EXPECT_EQ(events.back().name, "companion");
    // The boxes now match the preset's layout, so it becomes verified, and this is told after the
    // finish.
    EXPECT_EQ(events.back().data, R"({"verifiedPresetIds":[")" + id + R"("]})");
    EXPECT_EQ(namesOf(events), (std::vector<std::string>{"recall-started", "boxes", "recall-finished", "companion"}));
    EXPECT_EQ(events[1].data, boxesEventText(1200));

    // With motion: one boxes event per frame at most, the last on the layout, and the
    // verified presets checked once, at the end.
    ASSERT_EQ(d.call("POST", "/api/v1/recalls", liveRecall(-800, 1000)).status, 200);
    const auto moved = client.take();
    ASSERT_GE(moved.size(), 4u);
    EXPECT_EQ(moved.front().data, R"({"presetId":null,"live":true,"durationMs":1000})");
    std::size_t boxes = 0;
    // Skips the start at the front and the finish and companion at the back: of 53 events, it
    // looks at indexes 1 to 50.
    for (std::size_t i = 1; i + 2 < moved.size(); ++i) boxes += moved[i].name == "boxes";
    EXPECT_EQ(boxes, moved.size() - 3) << "nothing but boxes between start and end";
    // At most 50 frames in 1000 ms means no more than one per 20 ms on average.
    EXPECT_LE(boxes, 50u);
    EXPECT_GE(boxes, 40u);
    EXPECT_EQ(moved[moved.size() - 3].data, boxesEventText(-800));
    EXPECT_EQ(moved[moved.size() - 2].name, "recall-finished");
    // The move went away from the preset's layout, so its verification is withdrawn.
    EXPECT_EQ(moved.back().data, R"({"verifiedPresetIds":[]})");
}

TEST(InMemoryEvents, ARecallCutShortEndsMarkedInterruptedBeforeTheNextStarts) {
    InMemoryDaemon d;
    Listener client(d);
    client.take();
    std::optional<HttpResponse> first;
    // The reply is caught in a callback because this recall must still be under way when the next
    // one is asked for.
    d.api.handle(InMemoryDaemon::request("POST", "/api/v1/recalls", liveRecall(1200, 5000)),
                 [&](HttpResponse r) { first = std::move(r); });
    d.frames.runAll({}, 25);
    ASSERT_EQ(d.call("POST", "/api/v1/recalls", liveRecall(-800, 0)).status, 200);
    // Being cut short still answers the first request; it isn't left waiting.
    ASSERT_TRUE(first.has_value());

    // Started, some frames, cut short; then the next one, whose only frame is its layout.
    const auto events = client.take();
    const auto names = namesOf(events);
    const auto cut = std::find(names.begin(), names.end(), "recall-finished") - names.begin();
    // After the cut come three more events: start, boxes and finish. With the cut at index 6 that
    // makes 10 names. Had no finish been found, cut would equal the size and this would fail. No
    // companion event appears, as there is no preset whose verification could change.
    ASSERT_EQ(names.size(), static_cast<std::size_t>(cut) + 4) << ::testing::PrintToString(names);
    // At least one frame lies between the start at index 0 and the cut.
    EXPECT_GE(cut, 2);
    EXPECT_EQ(names.front(), "recall-started");
    for (auto i = 1; i < cut; ++i) EXPECT_EQ(names[i], "boxes") << i;
    EXPECT_EQ(events[cut].data, R"({"presetId":null,"live":true,"durationMs":5000,"interrupted":true})");
    EXPECT_EQ(names[cut + 1], "recall-started");
    EXPECT_EQ(events[cut + 2].data, boxesEventText(-800));
    // The second recall ran to its end, so its finish has no interrupted mark.
    EXPECT_EQ(events[cut + 3].data, R"({"presetId":null,"live":true,"durationMs":0})");
}

// Nothing here is caused by a recall: each event comes from a change at the switcher, in the
// connection or in the library.
TEST(InMemoryEvents, BoxesChangedAtTheSwitcherAndConnectionChangesAreReported) {
    InMemoryDaemon d;
    const HttpResponse created =
        d.call("POST", "/api/v1/presets", R"({"name":"Wide","superSource":)" + layoutText(1200) + "}");
    const std::string id = Json::parse(created.body)["id"];
    const std::string verified = R"({"verifiedPresetIds":[")" + id + R"("]})";
    Listener client(d);
    // Drops the snapshot, so that what follows holds changes only.
    client.take();

    // As a hardware panel would: the switcher's own boxes change, no recall plays.
    const SuperSourceBox moved{0, true, 1, 1200, 450, 500};
    ASSERT_TRUE(d.switchers.simulated().applyBoxes(0, std::span(&moved, 1)));
    auto events = client.take();
    ASSERT_EQ(namesOf(events), (std::vector<std::string>{"boxes", "companion"}));
    EXPECT_EQ(events[0].data, boxesEventText(1200));
    // Verification follows from the boxes matching the preset's layout, whoever moved them.
    EXPECT_EQ(events[1].data, verified);
    // The same boxes again change nothing; the status is sent for a change, not for its time.
    ASSERT_TRUE(d.switchers.simulated().applyBoxes(0, std::span(&moved, 1)));
    d.call("GET", "/api/v1/status");
    EXPECT_TRUE(client.take().empty());

    // A switcher that does not answer: the status follows, nothing on air, no boxes,
    // nothing verified.
    ASSERT_EQ(d.call("POST", "/api/v1/connection", R"({"host":"10.0.0.2"})").status, 200);
    events = client.take();
    ASSERT_EQ(namesOf(events), (std::vector<std::string>{"status", "tally", "companion"}));
    EXPECT_EQ(events[0].json()["mode"], "atem");
    EXPECT_EQ(events[0].json()["connection"], "connecting");
    // Sent with empty lists, so a client clears what it showed for the switcher before.
    EXPECT_EQ(events[1].data, R"({"mixEffects":[],"tally":{"program":[],"preview":[]},"superSources":[]})");
    EXPECT_EQ(events[2].data, R"({"verifiedPresetIds":[]})");

    // Back on the simulated switcher, which kept its boxes.
    ASSERT_EQ(d.call("POST", "/api/v1/connection", R"({"host":"mock"})").status, 200);
    events = client.take();
    ASSERT_EQ(namesOf(events), (std::vector<std::string>{"status", "tally", "boxes", "companion"}));
    EXPECT_EQ(events[0].json()["connection"], "connected");
    EXPECT_EQ(events[2].data, boxesEventText(1200));
    // The preset is verified again without a recall, because the boxes that came back still match
    // it.
    EXPECT_EQ(events[3].data, verified);

    // A library change that stops the preset matching is reported too.
    ASSERT_EQ(d.call("DELETE", "/api/v1/presets/" + id).status, 204);
    events = client.take();
    // The boxes themselves haven't moved, so no boxes event comes with it.
    ASSERT_EQ(namesOf(events), (std::vector<std::string>{"companion"}));
    EXPECT_EQ(events[0].data, R"({"verifiedPresetIds":[]})");
}

}  // namespace
