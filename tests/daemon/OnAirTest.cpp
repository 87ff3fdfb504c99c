// What the switcher puts on air, in memory on the simulated switcher: the status's onAir
// block, the tally events that carry its changes, and live recalls that say whether the
// audience saw them.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/daemon/EventText.h"
#include "tests/daemon/InMemoryDaemon.h"
#include "tests/daemon/Layouts.h"

namespace {

using namespace orvane::daemon;
using namespace orvane::daemon::testing;
using Json = nlohmann::ordered_json;

// The onAir block for the simulated switcher's one M/E and SuperSource 0.
std::string onAirText(int program, int preview, const std::string& programTally, const std::string& previewTally,
                      bool onProgram, bool onPreview, const std::string& inputs) {
    // The tallies and inputs are ready-made comma lists spliced between brackets, so an empty
    // string gives an empty array. The result is compared as text with a compact dump, so member
    // order and the absence of spaces matter here.
    return R"({"mixEffects":[{"id":0,"program":)" + std::to_string(program) + R"(,"preview":)" +
           std::to_string(preview) + R"(}],"tally":{"program":[)" + programTally + R"(],"preview":[)" + previewTally +
           R"(]},"superSources":[{"id":0,"onProgram":)" + (onProgram ? "true" : "false") + R"(,"onPreview":)" +
           (onPreview ? "true" : "false") + R"(,"inputs":[)" + inputs + "]}]}";
}

TEST(InMemoryOnAir, TheStatusAndTheStreamFollowWhatTheSwitcherPutsOnAir) {
    InMemoryDaemon d;
    MockSwitcher& mock = d.switchers.simulated();
    // Json is ordered_json, so parsing and dumping keeps the members in the order the daemon wrote
    // them, and the comparison covers that order too.
    auto statusOnAir = [&] { return Json::parse(d.call("GET", "/api/v1/status").body)["onAir"].dump(); };
    // Camera 1 on program and camera 2 on preview; the SuperSource nowhere, so nothing on
    // air through it.
    const std::string start = onAirText(1, 2, "1", "2", false, false, "");
    EXPECT_EQ(statusOnAir(), start);
    const Json status = Json::parse(d.call("GET", "/api/v1/status").body);
    std::vector<std::string> members;
    for (const auto& [key, value] : status.items()) members.push_back(key);
    EXPECT_EQ(members, (std::vector<std::string>{"mode", "connection", "productIdentifier", "onAir", "updatedAt"}));

    std::shared_ptr<EventStream> stream = d.call("GET", "/api/v1/events").events;
    std::string text = stream->take();
    const auto snapshot = takeEvents(text);
    ASSERT_FALSE(snapshot.empty());
    EXPECT_EQ(snapshot[0].json()["onAir"].dump(), start);

    // onAir is the whole block expected after change. The steps build on each other, each starting
    // from the state the one before left, so their order matters.
    struct Step {
        const char* name;
        std::function<void()> change;
        std::string onAir;
    };
    const SuperSourceBox camera7{0, true, 7, -800, 450, 500};
    const SuperSourceBox box1Off{1, false, 2, 800, 450, 500};
    // A tally holds the chosen input and, when that is the SuperSource's input 6000, the sources
    // of its enabled boxes as well, in ascending order: camera 7 in place of camera 1 gives
    // 2,3,4,7,6000. The inputs list is filled just while the SuperSource is on program, so the
    // preview step expects it empty.
    const Step steps[] = {
        {"SuperSource on preview: its boxes' sources on preview, nothing on air through it",
         [&] { ASSERT_TRUE(mock.cut(false, 6000)); }, onAirText(1, 6000, "1", "1,2,3,4,6000", false, true, "")},
        {"SuperSource on program and preview: cameras 1 to 4 on air through it",
         [&] { ASSERT_TRUE(mock.cut(true, 6000)); },
         onAirText(6000, 6000, "1,2,3,4,6000", "1,2,3,4,6000", true, true, "1,2,3,4")},
        {"camera 5 on preview", [&] { ASSERT_TRUE(mock.cut(false, 5)); },
         onAirText(6000, 5, "1,2,3,4,6000", "5", true, false, "1,2,3,4")},
        {"a box shows camera 7 instead of camera 1",
         [&] { ASSERT_TRUE(mock.applyBoxes(0, std::span(&camera7, 1))); },
         onAirText(6000, 5, "2,3,4,7,6000", "5", true, false, "2,3,4,7")},
        {"a box switched off", [&] { ASSERT_TRUE(mock.applyBoxes(0, std::span(&box1Off, 1))); },
         onAirText(6000, 5, "3,4,7,6000", "5", true, false, "3,4,7")},
        {"off program", [&] { ASSERT_TRUE(mock.cut(true, 1)); }, onAirText(1, 5, "1", "5", false, false, "")},
    };
    for (const Step& step : steps) {
        step.change();
        text += stream->take();
        std::vector<std::string> tallies;
        for (const StreamEvent& e : takeEvents(text)) {
            if (e.name == "tally") tallies.push_back(e.data);
        }
        text.clear();
        // Comparing with a one-element list makes a missing tally fail, and equally a second one
        // for the same change.
        EXPECT_EQ(tallies, std::vector<std::string>{step.onAir}) << step.name;
        EXPECT_EQ(statusOnAir(), step.onAir) << step.name;
    }
    // A cut to what already is changes nothing.
    ASSERT_TRUE(mock.cut(true, 1));
    EXPECT_EQ(stream->take(), "");
    EXPECT_FALSE(mock.cut(true, 4242)) << "no such input";
}

TEST(InMemoryOnAir, ALiveRecallSaysWhetherTheSuperSourceWasOnProgramWhileItPlayed) {
    InMemoryDaemon d;
    MockSwitcher& mock = d.switchers.simulated();
    // A missing member becomes null, which equals neither true nor false, so the checks below also
    // fail when onAir is absent.
    auto onAirOf = [](const HttpResponse& r) { return Json::parse(r.body).value("onAir", Json()); };

    // call runs the frames to the end before it returns. The live targets go 1200, -800, 1200, so
    // box 0 has a way to move in each recall.
    EXPECT_EQ(onAirOf(d.call("POST", "/api/v1/recalls", liveRecall(1200))), false);
    ASSERT_TRUE(mock.cut(true, 6000));
    EXPECT_EQ(onAirOf(d.call("POST", "/api/v1/recalls", liveRecall(-800))), true);
    ASSERT_TRUE(mock.cut(true, 1));
    // A mock run says nothing of it.
    EXPECT_FALSE(Json::parse(d.call("POST", "/api/v1/recalls", R"({"live":false,"superSource":)" + layoutText(0) + "}").body)
                     .contains("onAir"));

    // On air for a moment in the middle only, between two frames.
    std::optional<HttpResponse> answer;
    // handle is used in place of call, which would play the recall to its end and leave no moment
    // to cut in the middle.
    d.api.handle(InMemoryDaemon::request("POST", "/api/v1/recalls", liveRecall(1200)),
                 [&](HttpResponse r) { answer = std::move(r); });
    d.frames.runAll({}, 10);
    // Both cuts happen while the manual clock stands still, and program is back on camera 1 before
    // the next frame. Looking at program only when frames run would miss it, so the answer has to
    // come from the changes themselves.
    ASSERT_TRUE(mock.cut(true, 6000));
    ASSERT_TRUE(mock.cut(true, 1));
    d.frames.runAll();
    ASSERT_TRUE(answer);
    EXPECT_EQ(onAirOf(*answer), true);
}

}  // namespace
