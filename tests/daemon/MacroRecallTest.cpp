// A recall written down as a switcher macro shows, frame by frame, what the live recall
// hands to the switcher: the same start, the same frames at the same moments, the same end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingSwitcher.h"
#include "core/records/ArtAndBorder.h"
#include "core/switcher/RecallMacro.h"
#include "daemon/playback/RecallPlan.h"
#include "tests/core/switcher/MacroReplay.h"
#include "tests/core/switcher/RecallMotions.h"

namespace orvane::daemon::testing {
namespace {

using Json = nlohmann::ordered_json;
using geometry::SuperSourceLook;
using Call = RecordingSwitcher::Call;

struct Frame {
    SuperSourceBoxes boxes{};
    SuperSourceLook look;
};

// What the switcher was handed by each frame of the live recall, frame 0 its start.
std::vector<Frame> liveFrames(const std::vector<Call>& calls, const Frame& start, double startMs, double frameMs) {
    std::vector<Frame> frames{start};
    Frame now = start;
    std::size_t next = 0;
    while (next < calls.size()) {
        const double due = startMs + frameMs * double(frames.size());
        for (; next < calls.size() && calls[next].atMs <= due; ++next) {
            const Call& call = calls[next];
            if (call.look.art) now.look.art = call.look.art;
            if (call.look.border) now.look.border = call.look.border;
            for (const SuperSourceBox& box : call.given) now.boxes[std::size_t(box.id)] = box;
        }
        frames.push_back(now);
    }
    return frames;
}

TEST(MacroOfARecall, EachFrameIsTheLiveRecallsFrame) {
    for (const switcher::testing::Row& row : switcher::testing::motions()) {
        const switcher::MacroLayout start = switcher::testing::startLayout();
        RecordingDaemon t;
        t.switcher->boxes[0] = start.boxes;
        t.switcher->looks[0] = start.look;

        Json superSource = {{"id", 0}, {"boxes", Json::array()}};
        for (const SuperSourceBox& box : row.target.boxes) superSource["boxes"].push_back(motion::writeSuperSourceBox(box));
        records::writeSuperSourceLook(superSource, row.target.look);
        const Json body = {{"live", true}, {"superSource", superSource}, {"motion", motion::writeMotionSettings(row.motion)}};
        const double startMs = std::chrono::duration<double, std::milli>(t.d.frames.now().time_since_epoch()).count();
        const HttpResponse r = t.d.call("POST", "/api/v1/recalls", body.dump());
        ASSERT_EQ(r.status, 200) << row.name << r.body;
        const std::vector<Frame> live = liveFrames(t.switcher->calls, {start.boxes, start.look}, startMs, 20);

        // The macro of the recall as the daemon reads it, at 1080p50 as the daemon plays at 50 Hz.
        const auto request = readRecallRequest(body);
        ASSERT_TRUE(request) << request.error();
        const auto macro = switcher::recallMacro(start, {request->target, request->look}, request->motion,
                                                 {{50, 1}, switcher::Generation::From8, 0, 1});
        ASSERT_TRUE(macro) << row.name << ": " << macro.error();
        const auto frames = switcher::testing::replay(macro->ops);

        ASSERT_EQ(frames.size(), live.size()) << row.name;
        for (std::size_t k = 0; k < frames.size(); ++k) {
            const std::string where = std::string(row.name) + ", frame " + std::to_string(k);
            EXPECT_EQ(frames[k].shownBoxes(), live[k].boxes) << where;
            EXPECT_EQ(frames[k].art, *live[k].look.art) << where;
            EXPECT_EQ(frames[k].border, *live[k].look.border) << where;
        }
        EXPECT_EQ(frames.back().shownBoxes(), request->target) << row.name;
        EXPECT_EQ(frames.back().art, *request->look.art) << row.name;
        EXPECT_EQ(frames.back().border, *request->look.border) << row.name;
    }
}

}  // namespace
}  // namespace orvane::daemon::testing
