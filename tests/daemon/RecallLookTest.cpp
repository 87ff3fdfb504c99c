// Recalls that carry the SuperSource's art and border: what the player hands to the link
// frame by frame, the plan's answer, and what requests and stored presets give.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Layouts.h"
#include "RecordingSwitcher.h"
#include "daemon/switcher/MockSwitcher.h"
#include "core/motion/LookMotion.h"
#include "core/records/ArtAndBorder.h"

namespace orvane::geometry {
// Failures show a look as its record members.
void PrintTo(const SuperSourceLook& look, std::ostream* out) {
    *out << (look.art ? records::artJson(*look.art).dump() : "no art") << " "
         << (look.border ? records::borderJson(*look.border).dump() : "no border");
}
}  // namespace orvane::geometry

namespace orvane::daemon::testing {
namespace {

using Json = nlohmann::ordered_json;
using geometry::SuperSourceArt;
using geometry::SuperSourceBorder;
using geometry::SuperSourceLook;

// Saturation 1000 and luma 500 are fixed and the other fields keep their defaults, so borders made
// here differ just in the three arguments.
SuperSourceBorder border(bool enabled, int outerWidth, int hue) {
    SuperSourceBorder b;
    b.enabled = enabled;
    b.outerWidth = outerWidth;
    b.hue = hue;
    b.saturation = 1000;
    b.luma = 500;
    return b;
}

// A recall body of the start layout with box 0 at x0 and the look given.
Json recallBody(bool live, int x0, const SuperSourceLook& look, int durationMs = 1000) {
    Json superSource = Json::parse(layoutText(x0));
    records::writeSuperSourceLook(superSource, look);
    Json body = {{"live", live}, {"superSource", superSource}};
    // A negative duration leaves motion out, which makes the recall happen in one step; the tests
    // pass -1 for that.
    if (durationMs >= 0) body["motion"] = {{"masterDurationMs", durationMs}};
    return body;
}

// Works out with the motion functions which looks are due at each frame, then walks the recorded
// calls and compares. The second row moves no box, which shows that a look goes out with its frame
// even when there are no boxes to send.
TEST(RecallLook, EachFrameHandsTheLookThatMovedWithItsBoxesAndTheLastFrameIsWhole) {
    using Call = RecordingSwitcher::Call;
    struct Row {
        const char* name;
        int x0;  // box 0's target; -800 leaves every box where it is
        bool boxesMove;
    };
    const Row rows[] = {{"with a moving box", 0, true}, {"the look alone", -800, false}};
    for (const Row& row : rows) {
        RecordingDaemon t;
        const SuperSourceLook from{std::nullopt, border(true, 0, 3500)};
        t.switcher->looks[0] = from;
        const SuperSourceLook target{std::nullopt, border(true, 1000, 100)};
        const HttpResponse r = t.d.call("POST", "/api/v1/recalls", recallBody(true, row.x0, target).dump());
        ASSERT_EQ(r.status, 200) << row.name << r.body;

        // At 50 Hz frame k is at 20 k ms; a look goes out when it differs from the one before.
        std::vector<SuperSourceLook> looksDue;
        SuperSourceLook before = from;
        // Stops at k = 49, which is 980 ms. Frame 50 falls at 1000 ms and is the target itself,
        // added below without the comparison because the last frame sends the whole look
        // regardless of change.
        for (int k = 1; k < 50; ++k) {
            const SuperSourceLook at = motion::lookAt(from, target, motion::lookProgress(k * 20.0, 1000));
            if (at != before) looksDue.push_back(at);
            before = at;
        }
        looksDue.push_back(target);
        // Guards against an expectation that hardly moves, which would let the comparison pass
        // with little proven.
        ASSERT_GT(looksDue.size(), 40u);

        const auto& calls = t.switcher->calls;
        std::vector<SuperSourceLook> looksSent;
        int movingFrames = 0;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const Call& call = calls[i];
            if (call.kind != Call::Look) {
                // A Boxes call with a count of zero accompanies a look that moved alone, so it is
                // not a moving frame.
                if (call.kind == Call::Boxes && call.boxes > 0) ++movingFrames;
                continue;
            }
            looksSent.push_back(call.look);
            // atMs serves directly as the time into the recall because the manual clock of a fresh
            // daemon starts at zero.
            EXPECT_EQ(call.look, motion::lookAt(from, target, motion::lookProgress(call.atMs, 1000)))
                << row.name << " at " << call.atMs;
            ASSERT_LT(i + 1, calls.size());
            const Call& with = calls[i + 1];
            EXPECT_EQ(with.atMs, call.atMs) << "the look and the boxes share the frame";
            EXPECT_EQ(with.kind, call.whole ? Call::Layout : Call::Boxes) << row.name << " at " << call.atMs;
            EXPECT_EQ(call.whole, call.atMs == 1000) << row.name << " at " << call.atMs;
        }
        EXPECT_EQ(looksSent, looksDue) << row.name;
        EXPECT_EQ(movingFrames, row.boxesMove ? 49 : 0) << row.name;
        EXPECT_EQ(calls.back().kind, Call::Layout) << row.name;

        Json answer = Json::parse(r.body);
        EXPECT_EQ(answer["plan"]["border"], true) << row.name;
        EXPECT_FALSE(answer["plan"].contains("art")) << row.name;
    }
}

// The switcher starts with both an art and a border, so a look would be there to send. The recall
// carries neither, and in both kinds of recall no Look call may appear.
TEST(RecallLook, ARecallWithoutArtOrBorderHandsNoLook) {
    RecordingDaemon t;
    t.switcher->looks[0] = {SuperSourceArt{}, border(true, 300, 0)};
    for (const int durationMs : {1000, -1}) {  // with motion, and in one step
        t.switcher->calls.clear();
        const HttpResponse r = t.d.call("POST", "/api/v1/recalls", recallBody(true, 0, {}, durationMs).dump());
        ASSERT_EQ(r.status, 200) << r.body;
        ASSERT_FALSE(t.switcher->calls.empty());
        for (const auto& call : t.switcher->calls) EXPECT_NE(call.kind, RecordingSwitcher::Call::Look) << durationMs;
        const Json plan = Json::parse(r.body)["plan"];
        // The search covers the plan's whole text, so art may not appear at a deeper level either.
        EXPECT_EQ(plan.dump().find("art"), std::string::npos) << plan.dump();
        EXPECT_FALSE(plan.contains("border"));
    }
}

// Starts one recall, stops the frames half way, then sends a second one and looks at its first
// frame. The width has to go on from the value last handed over, since the switcher's report lags
// behind.
TEST(RecallLook, AnInterruptingRecallStartsFromTheLookLastSent) {
    RecordingDaemon t;
    t.switcher->looks[0] = {std::nullopt, border(true, 0, 0)};
    std::optional<HttpResponse> first;
    // handle leaves this recall pending; call would play it out before the second one could
    // interrupt.
    t.d.api.handle(InMemoryDaemon::request("POST", "/api/v1/recalls",
                                           recallBody(true, -800, {std::nullopt, border(true, 1000, 0)}).dump()),
                   [&](HttpResponse r) { first = std::move(r); });
    t.d.frames.runAll({}, 25);  // half way: 500 handed over, while the switcher still reports 0
    // The last call is that frame's boxes, so the look is the one before it. This is a reference
    // into calls, so the width is copied out before the list is cleared.
    const auto& lastLook = t.switcher->calls[t.switcher->calls.size() - 2];
    ASSERT_EQ(lastLook.kind, RecordingSwitcher::Call::Look);
    const int handed = lastLook.look.border->outerWidth;
    EXPECT_EQ(handed, 500);
    t.switcher->calls.clear();

    const HttpResponse second =
        t.d.call("POST", "/api/v1/recalls", recallBody(true, -800, {std::nullopt, border(true, 0, 0)}).dump());
    ASSERT_EQ(second.status, 200) << second.body;
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(Json::parse(first->body)["playback"]["completed"], false);
    ASSERT_EQ(t.switcher->calls.front().kind, RecordingSwitcher::Call::Look);
    const int next = t.switcher->calls.front().look.border->outerWidth;
    EXPECT_LT(next, handed);
    // One 20 ms frame of a steady 1000 ms fall from 500 would take off 500 x 20 / 1000 = 10, so a
    // loss of less than 10 also needs a slow start. Starting from the reported 0 would give 0 and
    // fail.
    EXPECT_GT(next, handed - 10) << "no jump back to the width the switcher last reported";
}

TEST(RecallLook, AMockRunPlansTheLookAndTouchesNothing) {
    RecordingDaemon t;
    const SuperSourceArt art{3010, 3011, geometry::ArtOption::Background, true, 0, 0, false};
    t.switcher->looks[0] = {art, border(false, 0, 0)};
    struct Row {
        const char* name;
        SuperSourceLook target;
        const char* plan;  // the art and border members of the plan, as text
    };
    // A part that equals what the switcher shows is planned as false, one that differs as true,
    // and one the recall does not carry is absent.
    const Row rows[] = {
        {"the art as it is, a new border", {art, border(true, 400, 0)}, R"("art":false,"border":true)"},
        {"a new art only", {SuperSourceArt{}, std::nullopt}, R"("art":true)"},
        {"the border as it is", {std::nullopt, border(false, 0, 0)}, R"("border":false)"},
    };
    for (const Row& row : rows) {
        const HttpResponse r = t.d.call("POST", "/api/v1/recalls", recallBody(false, 0, row.target).dump());
        ASSERT_EQ(r.status, 200) << row.name << r.body;
        const std::string plan = Json::parse(r.body)["plan"].dump();
        // The leading text closes the array before the look members and the final brace closes the
        // plan, so a match fixes their order and rules out a further member after them.
        EXPECT_NE(plan.find(std::string(R"("}],)") + row.plan + "}"), std::string::npos) << row.name << ": " << plan;
    }
    EXPECT_TRUE(t.switcher->calls.empty());
}

TEST(RecallLook, RequestsAreCheckedWholeAndStoredPresetsReadAsTheEditorLoadsThem) {
    RecordingDaemon t;
    // Out of the switcher's range: brought into it on the way out, kept as given when stored.
    const Json far = Json::parse(R"({"enabled":true,"bevel":"in","outerWidth":5000,"innerWidth":-3,
        "outerSoftness":0,"innerSoftness":0,"bevelSoftness":0,"bevelPosition":0,"hue":3700,"saturation":2000,
        "luma":0,"lightDirection":-100,"lightAltitude":0})");
    Json request = recallBody(true, 0, {}, -1);
    request["superSource"]["border"] = far;
    ASSERT_EQ(t.d.call("POST", "/api/v1/recalls", request.dump()).status, 200);
    // Outer width, saturation and altitude are clamped: 5000 becomes 1600, 2000 becomes 1000 and
    // altitude 0 becomes 10. Hue and direction go round at 3600, so 3700 becomes 100 and -100
    // becomes 3500.
    SuperSourceBorder inRange = border(true, 1600, 100);
    inRange.bevel = geometry::BorderBevel::In;
    inRange.saturation = 1000;
    inRange.luma = 0;
    inRange.lightDirection = 3500;
    inRange.lightAltitude = 10;
    ASSERT_EQ(t.switcher->calls.front().kind, RecordingSwitcher::Call::Look);
    EXPECT_EQ(t.switcher->calls.front().look.border, inRange);

    struct Refusal {
        const char* member;
        Json value;
        const char* error;
    };
    // A null member counts as missing. The other members keep their out-of-range numbers, which
    // are no ground for refusal, so the error names the changed one.
    const Refusal refusals[] = {
        {"hue", "red", "superSource.border.hue must be a whole number"},
        {"lightAltitude", nullptr, "superSource.border.lightAltitude is missing"},
        {"bevel", "diagonal", R"(superSource.border.bevel must be one of "none", "in-out", "in", "out")"},
    };
    for (const Refusal& refusal : refusals) {
        Json refused = request;
        refused["superSource"]["border"][refusal.member] = refusal.value;
        t.switcher->calls.clear();
        const HttpResponse r = t.d.call("POST", "/api/v1/recalls", refused.dump());
        EXPECT_EQ(r.status, 400) << refusal.member;
        EXPECT_EQ(Json::parse(r.body)["error"], refusal.error);
        EXPECT_TRUE(t.switcher->calls.empty()) << refusal.member;
    }

    // Stored: a part with members missing or mistyped takes their defaults, and plays.
    Json stored = Json::parse(layoutText(0));
    stored["border"] = {{"enabled", true}, {"outerWidth", 9000}, {"hue", "blue"}};
    stored["art"] = 7;
    // Put into the storage directly, past the request path; the library knows it only after load
    // runs again.
    t.d.storage.presets.push_back({"s1", Json{{"id", "s1"}, {"name", "Bordered"}, {"superSource", stored}}.dump()});
    ASSERT_TRUE(t.d.library.load());
    t.switcher->calls.clear();
    ASSERT_EQ(t.d.call("POST", "/api/v1/presets/s1/recalls", R"({"live":true})").status, 200);
    SuperSourceBorder expected;
    expected.enabled = true;
    expected.outerWidth = 1600;
    ASSERT_EQ(t.switcher->calls.front().kind, RecordingSwitcher::Call::Look);
    // 9000 comes out as 1600, the hue text gives way to the default hue, and the number 7 in place
    // of an art object counts as no art.
    EXPECT_EQ(t.switcher->calls.front().look, (SuperSourceLook{std::nullopt, expected}));
}

TEST(RecallLook, TheSimulatedSwitcherKeepsTheLookThatStateReportsAndCaptureKeeps) {
    InMemoryDaemon d;
    const auto shown = [&d] { return Json::parse(d.call("GET", "/api/v1/state").body)["superSources"][0]; };
    // Joins the member names in the order they were written, so a changed order fails as well as a
    // missing member.
    const auto keys = [](const Json& block) {
        std::string out;
        for (const auto& [key, value] : block.items()) out += (out.empty() ? "" : " ") + key;
        return out;
    };
    Json start = shown();
    EXPECT_EQ(keys(start), "id boxes art border");
    EXPECT_EQ(records::readSuperSourceLook(start, true).value(), MockSwitcher::initialLook());

    const SuperSourceArt art{3020, 3021, geometry::ArtOption::Foreground, false, 300, 600, true};
    SuperSourceBorder frame = border(true, 800, 2400);
    frame.bevel = geometry::BorderBevel::InOut;
    const SuperSourceLook look{art, frame};
    struct Step {
        const char* name;
        Json body;
        SuperSourceLook after;
    };
    // The steps share one daemon, so their order matters. The mock run asks for the initial look
    // rather than the one in place, so that a run that touched the switcher would show up.
    const Step steps[] = {
        {"a live recall with both", recallBody(true, 0, look, 500), look},
        {"one without either leaves both", recallBody(true, 400, {}, 500), look},
        {"a mock run changes nothing", recallBody(false, 0, MockSwitcher::initialLook()), look},
        {"the border alone leaves the art", recallBody(true, 0, {std::nullopt, border(false, 0, 0)}, -1),
         {art, border(false, 0, 0)}},
    };
    for (const Step& step : steps) {
        const HttpResponse r = d.call("POST", "/api/v1/recalls", step.body.dump());
        ASSERT_EQ(r.status, 200) << step.name << ": " << r.body;
        EXPECT_EQ(records::readSuperSourceLook(shown(), true).value(), step.after) << step.name;
    }

    const HttpResponse captured = d.call("POST", "/api/v1/presets/capture", R"({"name":"Framed"})");
    ASSERT_EQ(captured.status, 201) << captured.body;
    Json record = Json::parse(captured.body);
    EXPECT_EQ(keys(record["superSource"]), "id boxes art border");
    EXPECT_EQ(record["superSource"], shown());
    const std::string id = record["id"];
    // Nothing has changed on the switcher since the capture, so both parts are carried and equal
    // to what it shows: false, not absent.
    Json plan = Json::parse(d.call("POST", "/api/v1/presets/" + id + "/recalls", R"({"live":false})").body)["plan"];
    EXPECT_EQ(plan["art"], false);
    EXPECT_EQ(plan["border"], false);
}

}  // namespace
}  // namespace orvane::daemon::testing
