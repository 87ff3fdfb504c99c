/*
 * Covers the path of an update check: a version is read from the manifest text, compared with the
 * running version, and the outcome is stored in the state behind the notice. The functions get
 * everything as arguments, so no network is needed here.
 */
#include "core/editor/UpdateCheck.h"

#include <gtest/gtest.h>

namespace orvane::ui {
namespace {

TEST(UpdateCheck, ComparesThePublishedVersionPartByPartAgainstTheRunningOne) {
    const struct {
        const char* published;
        bool newer;
    } cases[] = {
        {"1.0.7", true},   {"1.0.10", true}, {"1.1", true},    {"2", true},      {"2.0.0", true},
        {"1.0.6", false},  {"1.0", false},   {"1.0.5", false}, {"0.9.9", false}, {"1.0.6.1", true},
        // A part that is not a number decides nothing: the suffix hides the last part, the
        // prefix hides the first and the last part decides.
        {"1.0.7b", false}, {"v1.0.7", true},
        // Blanks around a part are ignored; an empty part reads as 0.
        {" 1 . 0 . 7 ", true}, {"1..7", true}, {"..", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isNewerVersion(c.published, "1.0.6"), c.newer) << c.published;
    EXPECT_FALSE(isNewerVersion("1.0", "1.0.6.9")) << "running parts beyond the published ones play no part";
    EXPECT_TRUE(isNewerVersion("1.0.0.1", "1.0")) << "a missing running part counts as 0";
}

// Wrong types, a missing key, a non-object root and text that does not parse all give nullopt;
// none may throw, or the test fails.
TEST(UpdateCheck, TakesOnlyANonEmptyStringVersionFromTheManifest) {
    EXPECT_EQ(manifestVersion(R"({"version":"1.0.7","notes":"x"})"), "1.0.7");
    for (const char* manifest : {R"({"version":2})", R"({"version":""})", R"({"version":null})",
                                 R"({"version":false})", R"({"version":0})", R"({})", R"(["1.0.7"])",
                                 "not json", ""})
        EXPECT_EQ(manifestVersion(manifest), std::nullopt) << manifest;
}

// One state runs through all three checks, so their order matters: the message left by the asked
// check must be gone once a newer version is found. The last argument tells whether the user
// asked.
TEST(UpdateCheck, ANewerVersionOrAnAskedCheckShowsTheNoticeAgain) {
    UpdateState state{std::nullopt, std::nullopt, true};
    takeCheckResult(state, "1.0.6", "1.0.6", false);
    EXPECT_TRUE(state.dismissed) << "the start-up check says nothing when up to date";
    EXPECT_EQ(state.message, std::nullopt);

    takeCheckResult(state, "1.0.6", "1.0.6", true);
    EXPECT_EQ(state.message, "Orvane 1.0.6 is up to date.");
    EXPECT_FALSE(state.dismissed);

    state.dismissed = true;
    takeCheckResult(state, "1.0.7", "1.0.6", false);
    EXPECT_EQ(state.newerVersion, "1.0.7");
    EXPECT_EQ(state.message, std::nullopt);
    EXPECT_FALSE(state.dismissed) << "a newer version shows a dismissed notice again";
}

}  // namespace
}  // namespace orvane::ui
