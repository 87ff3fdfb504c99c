// Full records are read from storage when asked for, not held in memory: what is served
// is the record the library loaded, and a row gone from storage is a failure, not a gap.

#include <gtest/gtest.h>

#include <string>

#include "InMemoryDaemon.h"

namespace orvane::daemon::testing {
namespace {

// The whole body of an answer written piece by piece, and whether it came to its end.
std::pair<std::string, bool> allPieces(HttpResponse& answer) {
    std::string body;
    for (int guard = 0; guard < 10000 && answer.pieces(body); ++guard) {
    }
    const bool ended = body.size() >= 2 && body.compare(body.size() - 2, 2, "]}") == 0;
    return {body, ended};
}

TEST(StoredText, TheLoadedRecordIsServedAndAMissingRowFailsTheRead) {
    InMemoryDaemon d;
    d.storage.presets = {{"r1", R"({ "id": "other", "name": "Spaced",  "n": 1.50 })"},
                         {"r2", R"({"id":"r2","name":"Plain"})"}};
    ASSERT_TRUE(d.library.load());

    const std::string r1 = R"({"id":"r1","name":"Spaced","n":1.5})";
    EXPECT_EQ(d.call("GET", "/api/v1/presets/r1").body, r1) << "the row's key is the id, in compact form";
    EXPECT_EQ(d.call("GET", "/api/v1/presets/r2").body, R"({"id":"r2","name":"Plain"})");
    HttpResponse full = d.call("GET", "/api/v1/presets?full=true");
    ASSERT_TRUE(full.pieces);
    EXPECT_EQ(allPieces(full), std::make_pair(R"({"presets":[)" + r1 + R"(,{"id":"r2","name":"Plain"}]})", true));

    // The row goes from storage behind the library's back.
    d.storage.presets.pop_back();
    const HttpResponse one = d.call("GET", "/api/v1/presets/r2");
    EXPECT_EQ(one.status, 500);
    EXPECT_NE(one.body.find("r2"), std::string::npos) << one.body;
    HttpResponse cut = d.call("GET", "/api/v1/presets?full=true");
    EXPECT_FALSE(allPieces(cut).second) << "the list ends short of JSON instead of leaving the preset out";
}

}  // namespace
}  // namespace orvane::daemon::testing
