/*
 * Checks the translation between the link's C++ records and the daemon's JSON in both directions,
 * with no daemon running. Request bodies are compared as exact compact text, so member order and
 * left-out members count as much as the values. Answers go the other way: literals are parsed and
 * handed to the readers, whose results hold either a record or an error. Some wrong values make a
 * reader fail while others only fall back to a default, and the accepting and rejecting tests
 * together fix where that border lies. The last test covers the text layer below both.
 */
#include "editor/link/DaemonRecords.h"

#include "tests/editor/link/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace orvane::link {
namespace {

using testing::parsed;

// An empty optional removes its member from the body instead of sending null. Values that are
// merely blank or false still go out: the name keeps its outer blanks, and squareGrid and live
// appear as false.
TEST(DaemonRecords, RequestBodiesLeaveOutWhatWasNotGiven) {
    // The braces fill the fields by position: name, superSource, motion, widescreen subdivisions,
    // square subdivisions, squareGrid. A field inserted in the middle would shift the values here
    // and in the full case below.
    PresetContent bare{QStringLiteral(" New "), parsed(R"({"id":0,"boxes":[]})"), {}, {}, {}, {}};
    EXPECT_EQ(compactJson(presetContentBody(bare)), R"({"name":" New ","superSource":{"id":0,"boxes":[]}})");
    PresetContent full{QStringLiteral("N"), parsed(R"({"id":0})"), parsed(R"({"m":1})"), 12, 6, false};
    EXPECT_EQ(compactJson(presetContentBody(full)),
              R"({"name":"N","superSource":{"id":0},"motion":{"m":1},)"
              R"("widescreenGridSubdivisions":12,"squareGridSubdivisions":6,"squareGrid":false})");
    // The slot before the 4 is the widescreen count, left empty. The 4 must come out as
    // squareGridSubdivisions, which shows that the two counts are not mixed up.
    EXPECT_EQ(compactJson(captureBody({QStringLiteral("Cap"), {}, 4, {}})),
              R"({"name":"Cap","squareGridSubdivisions":4})");
    EXPECT_EQ(compactJson(recallBody({{}, false, parsed(R"({"id":0})"), {}})),
              R"({"live":false,"superSource":{"id":0}})");
    // An empty motion object counts as given and is sent as {}, unlike the absent motion in the
    // recall above.
    EXPECT_EQ(compactJson(recallBody({QStringLiteral("p"), true, parsed(R"({"id":0})"), parsed("{}")})),
              R"({"presetId":"p","live":true,"superSource":{"id":0},"motion":{}})");
    CaptureRequest second{QStringLiteral("Cap"), {}, {}, {}};
    // The SuperSource id is set by name after the braces. The bodies above never set it and carry
    // no such member, so a request says nothing about the SuperSource unless one was chosen.
    second.superSourceId = 1;
    EXPECT_EQ(compactJson(captureBody(second)), R"({"name":"Cap","superSourceId":1})");
    RecallRequest onSecond{{}, false, parsed(R"({"id":0})"), {}};
    onSecond.superSourceId = 1;
    EXPECT_EQ(compactJson(recallBody(onSecond)), R"({"live":false,"superSource":{"id":0},"superSourceId":1})");
    EXPECT_EQ(compactJson(settingsBody({30, {}})), R"({"frameRateHz":30})");
    EXPECT_EQ(compactJson(settingsBody({25, QStringLiteral("10.0.0.2")})),
              R"({"frameRateHz":25,"atemHost":"10.0.0.2"})");
    // The host is passed on untouched, even when it is only blanks; trimming or refusing it is not
    // this function's work.
    EXPECT_EQ(compactJson(connectBody(QStringLiteral("  "))), R"({"host":"  "})");
}

TEST(DaemonRecords, ReadersAcceptTheExpectedForms) {
    const auto status = readStatus(parsed(R"({"mode":"live","connection":"connected","productIdentifier":"ATEM 2"})"));
    ASSERT_TRUE(status.ok()) << status.error();
    EXPECT_EQ(status->productIdentifier, QStringLiteral("ATEM 2"));
    // Without a productIdentifier the answer still reads well and the field is an empty optional.
    // A product of the wrong type is refused in the rejecting test.
    EXPECT_FALSE(readStatus(parsed(R"({"mode":"mock","connection":"connected"})"))->productIdentifier);

    // 30.0 is a fraction in form but whole in value, so it reads as 30, whereas 29.97 is refused
    // below. A null host reads the same as an absent one.
    const auto settings = readSettings(parsed(R"({"frameRateHz":30.0,"atemHost":null})"));
    ASSERT_TRUE(settings.ok()) << settings.error();
    EXPECT_EQ(*settings, (DaemonSettings{30, std::nullopt}));
    // This member is lenient, unlike the rate and the host: -1 or the text "1" gives no id, and
    // the rest of the settings still stands.
    for (const auto& [text, id] : std::vector<std::pair<const char*, std::optional<int>>>{
             {R"({"frameRateHz":50,"superSourceId":1})", 1},
             {R"({"frameRateHz":50,"superSourceId":-1})", std::nullopt},
             {R"({"frameRateHz":50,"superSourceId":"1"})", std::nullopt}})
        EXPECT_EQ(readSettings(parsed(text))->superSourceId, id) << text;

    // SuperSource 1 is listed before SuperSource 0, so a lookup that used the position instead of
    // the id would return the wrong entry. Input 3 has no long name, which reads as an empty text.
    const auto state = readSwitcherState(parsed(
        R"({"inputs":[{"id":1000,"shortName":"CAM","longName":"Camera"},{"id":3,"shortName":"C3"}],
            "superSources":[{"id":1,"boxes":[]},{"id":0,"boxes":[{"id":0}]}]})"));
    ASSERT_TRUE(state.ok()) << state.error();
    EXPECT_EQ(state->inputs[1], (SwitcherInput{3, QStringLiteral("C3"), QString()}));

    // Where the switcher allows each input; a member absent or not a boolean says nothing.
    const auto allowed = readSwitcherState(parsed(
        R"({"inputs":[{"id":6000,"allowedInSuperSourceBox":false,"allowedAsSuperSourceArt":false},
                      {"id":2001,"allowedInSuperSourceBox":false,"allowedAsSuperSourceArt":true},
                      {"id":1,"allowedInSuperSourceBox":"no"}],"superSources":[]})"));
    ASSERT_TRUE(allowed.ok()) << allowed.error();
    EXPECT_EQ(allowed->inputs[0], (SwitcherInput{6000, QString(), QString(), false, false}));
    EXPECT_EQ(allowed->inputs[1], (SwitcherInput{2001, QString(), QString(), false, true}));
    // The flags default to allowed: "no" is a text, not a boolean, so it does not forbid anything,
    // and the absent art flag is true as well.
    EXPECT_EQ(allowed->inputs[2], (SwitcherInput{1, QString(), QString(), true, true}));
    EXPECT_EQ(state->superSourceZeroBoxes(), parsed(R"([{"id":0}])"));
    ASSERT_NE(state->superSource(1), nullptr);
    EXPECT_EQ(state->superSource(1)->look, geometry::SuperSourceLook{}) << "a SuperSource without art or border";
    // An id that is not in the answer gives a null pointer, so callers must test the result before
    // they use it.
    EXPECT_EQ(state->superSource(2), nullptr);

    const auto withLook = readSwitcherState(parsed(
        R"({"inputs":[],"superSources":[{"id":0,"boxes":[],"art":{"fillSource":3010,"option":"foreground"},
            "border":{"enabled":true,"outerWidth":450,"hue":"red"}},{"id":1,"boxes":[],"art":7}]})"));
    ASSERT_TRUE(withLook.ok()) << withLook.error();
    // This reference points into withLook, which must stay alive as long as the look is read.
    const geometry::SuperSourceLook& look = withLook->superSource(0)->look;
    ASSERT_TRUE(look.art && look.border);
    EXPECT_EQ(look.art->fillSource, 3010);
    EXPECT_EQ(look.art->option, geometry::ArtOption::Foreground);
    EXPECT_EQ(look.border->outerWidth, 450);
    EXPECT_EQ(look.border->hue, 0) << "a value of the wrong type takes its default";
    EXPECT_FALSE(withLook->superSource(1)->look.art) << "an art that is not an object counts as none";

    const auto recall = readRecallResult(
        parsed(R"({"plan":{"actions":[{"action":"unchanged"},{"action":"move"},{"action":"enter"}]}})"));
    ASSERT_TRUE(recall.ok()) << recall.error();
    // Each action other than "unchanged" counts as a change, so move and enter out of these three
    // give 2.
    EXPECT_EQ(recall->changedBoxes(), 2);

    const auto started = readRecallEvent(parsed(R"({"presetId":"p1","live":true,"durationMs":1000})"));
    ASSERT_TRUE(started.ok()) << started.error();
    EXPECT_EQ(*started, (RecallEvent{QStringLiteral("p1"), true, 1000, false}));
    const auto interrupted =
        readRecallEvent(parsed(R"({"presetId":null,"live":true,"durationMs":400.6,"interrupted":true})"));
    ASSERT_TRUE(interrupted.ok()) << interrupted.error();
    // The duration is rounded to the nearest whole number: 400.6 becomes 401, where cutting off
    // would give 400. A null presetId is accepted as a recall without a preset.
    EXPECT_EQ(*interrupted, (RecallEvent{std::nullopt, true, 401, true}));

    const auto summaries = readPresetsAsSummaries(parsed(R"([{"id":"b","name":"B","extra":1}])"));
    ASSERT_TRUE(summaries.ok()) << summaries.error();
    // Only id and name are taken over, "extra" is dropped, and the missing boxes become an empty
    // array.
    EXPECT_EQ(*summaries, parsed(R"([{"id":"b","name":"B","boxes":[]}])"));
    // The daemon answers a bulk replace with summaries: their boxes are kept as they come.
    const Json answered = parsed(R"([{"id":"c","name":"C","createdAt":"t","boxes":[{"id":0,"x":5}]}])");
    EXPECT_EQ(readPresetsAsSummaries(answered).value(), answered);
}

TEST(DaemonRecords, ReadersRejectAnswersOfTheWrongForm) {
    struct Case {
        const char* name;
        // The readers return different record types, so each is wrapped into a plain yes or no to
        // fit in one table.
        std::function<bool(const Json&)> read;
        const char* answer;
    };
    // Generic so that it takes the result of whichever reader is called. The entries below hold it
    // by reference, so it has to live as long as the table.
    const auto ok = [](auto result) { return result.ok(); };
    // The two numbers beyond int, 99999999999 and 1e12, are above 2147483647 and must be refused
    // instead of being narrowed to some other value.
    const std::vector<Case> cases = {
        {"status not an object", [&](const Json& j) { return ok(readStatus(j)); }, "[]"},
        {"status without connection", [&](const Json& j) { return ok(readStatus(j)); }, R"({"mode":"mock"})"},
        {"status mode a number", [&](const Json& j) { return ok(readStatus(j)); }, R"({"mode":1,"connection":"x"})"},
        {"product not a text", [&](const Json& j) { return ok(readStatus(j)); },
         R"({"mode":"m","connection":"c","productIdentifier":5})"},
        {"companion ids missing", [&](const Json& j) { return ok(readCompanionStatus(j)); }, "{}"},
        {"companion id a number", [&](const Json& j) { return ok(readCompanionStatus(j)); },
         R"({"verifiedPresetIds":[1]})"},
        {"rate a text", [&](const Json& j) { return ok(readSettings(j)); }, R"({"frameRateHz":"30"})"},
        {"rate a fraction", [&](const Json& j) { return ok(readSettings(j)); }, R"({"frameRateHz":29.97})"},
        {"rate beyond int", [&](const Json& j) { return ok(readSettings(j)); }, R"({"frameRateHz":99999999999})"},
        {"host a number", [&](const Json& j) { return ok(readSettings(j)); }, R"({"frameRateHz":5,"atemHost":1})"},
        {"state without superSources", [&](const Json& j) { return ok(readSwitcherState(j)); }, R"({"inputs":[]})"},
        {"input without id", [&](const Json& j) { return ok(readSwitcherState(j)); },
         R"({"inputs":[{"shortName":"x"}],"superSources":[]})"},
        {"input name a number", [&](const Json& j) { return ok(readSwitcherState(j)); },
         R"({"inputs":[{"id":1,"longName":2}],"superSources":[]})"},
        {"supersource boxes missing", [&](const Json& j) { return ok(readSwitcherState(j)); },
         R"({"inputs":[],"superSources":[{"id":0}]})"},
        {"boxes event without boxes", [&](const Json& j) { return ok(readSuperSource(j)); }, R"({"id":0})"},
        {"recall event without live", [&](const Json& j) { return ok(readRecallEvent(j)); },
         R"({"presetId":"p","durationMs":5})"},
        {"recall event duration negative", [&](const Json& j) { return ok(readRecallEvent(j)); },
         R"({"presetId":"p","live":true,"durationMs":-1})"},
        {"recall event duration a text", [&](const Json& j) { return ok(readRecallEvent(j)); },
         R"({"presetId":"p","live":true,"durationMs":"5"})"},
        {"recall event duration beyond int", [&](const Json& j) { return ok(readRecallEvent(j)); },
         R"({"presetId":"p","live":true,"durationMs":1e12})"},
        {"recall event preset a number", [&](const Json& j) { return ok(readRecallEvent(j)); },
         R"({"presetId":1,"live":true,"durationMs":5})"},
        {"recall event interrupted a text", [&](const Json& j) { return ok(readRecallEvent(j)); },
         R"({"presetId":"p","live":true,"durationMs":5,"interrupted":"yes"})"},
        {"recall without plan", [&](const Json& j) { return ok(readRecallResult(j)); }, R"({"actions":[]})"},
        {"recall action a number", [&](const Json& j) { return ok(readRecallResult(j)); },
         R"({"plan":{"actions":[{"action":1}]}})"},
        {"preset without id", [&](const Json& j) { return ok(readPreset(j)); }, R"({"name":"x"})"},
        {"preset id a number", [&](const Json& j) { return ok(readPreset(j)); }, R"({"id":1,"name":"x"})"},
        {"list not an array", [&](const Json& j) { return ok(readSummaries(j)); }, R"({"presets":[]})"},
        {"replace answer entry without id", [&](const Json& j) { return ok(readPresetsAsSummaries(j)); },
         R"([{"name":"a"}])"},
    };
    for (const auto& c : cases) EXPECT_FALSE(c.read(parsed(c.answer))) << c.name;
}

TEST(DaemonRecords, JsonTextNeverThrows) {
    EXPECT_FALSE(parseJson("{not json"));
    EXPECT_FALSE(parseJson(""));
    // The byte 0xFF cannot occur in valid UTF-8. It is printed as the replacement character
    // U+FFFD, three bytes long, and the text around it is kept.
    Json odd = Json::object();
    odd["name"] = std::string("bad \xff byte");
    EXPECT_EQ(compactJson(odd), "{\"name\":\"bad \xEF\xBF\xBD byte\"}");
}

}  // namespace
}  // namespace orvane::link
