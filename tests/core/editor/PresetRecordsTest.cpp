/*
 * Checks the translation between the editor's state and stored preset records, in both directions.
 * superSourceBlock and motionBlock write the state, presetContentState reads it back,
 * presetGridSettings picks the grid, and editedPresetRecord joins the written parts into an
 * existing record. Writing is exact about member order and rounding. Reading is lenient: members
 * of the wrong type take defaults and numbers are not range checked, but a block without four
 * boxes is refused.
 */
#include "core/editor/PresetRecords.h"

#include "core/records/ArtAndBorder.h"

#include <gtest/gtest.h>

namespace orvane::presets {
namespace {

using geometry::BoxPose;
using geometry::GridSettings;

// A stored box with its crop as four flat members, all zero. Tests that need the nested form or a
// missing member build or change it themselves.
Json flatBox(int id, bool enabled, int source, int x, int y, int size) {
    return Json{{"id", id},          {"enabled", enabled}, {"source", source},
                {"x", x},            {"y", y},             {"size", size},
                {"cropTop", 0},      {"cropRight", 0},     {"cropBottom", 0},
                {"cropLeft", 0}};
}

// Taking a vector keeps "boxes" an array even when it is empty, which the refusal cases rely on.
Json block(std::vector<Json> boxes) { return Json{{"id", 0}, {"boxes", boxes}}; }

// These boxes match the start-up state: sources 1 to 4, size 400 and only the first enabled. A
// test can therefore compare the loaded result with a default EditorState plus its own changes.
Json fourBoxes() {
    return block({flatBox(0, true, 1, 0, 0, 400), flatBox(1, false, 2, 0, 0, 400),
                  flatBox(2, false, 3, 0, 0, 400), flatBox(3, false, 4, 0, 0, 400)});
}

// A motion entry belongs to a box through the id inside its "live" box, not through its place in
// the list. The given fields are added last and would replace "live" if they named it.
Json motionEntry(int liveId, Json fields) {
    Json entry{{"live", flatBox(liveId, true, 1, 0, 0, 400)}};
    for (const auto& [k, v] : fields.items()) entry[k] = v;
    return entry;
}

// Comparing the dumped text fixes the names and order of the members as well as their values,
// which a comparison of parsed objects could miss. The crop of the third box has four different
// numbers, so two swapped sides would show.
TEST(SuperSourceBlock, WritesFourFlatBoxesInFieldOrder) {
    EditorState state;
    state.poses[2].crop = {1, 2, 3, 4};
    const Json b = superSourceBlock(state.poses);
    EXPECT_EQ(b.dump(), std::string(R"({"id":0,"boxes":[)") +
                            R"({"id":0,"enabled":true,"source":1,"x":0,"y":0,"size":400,"cropTop":0,"cropRight":0,"cropBottom":0,"cropLeft":0},)" +
                            R"({"id":1,"enabled":false,"source":2,"x":0,"y":0,"size":400,"cropTop":0,"cropRight":0,"cropBottom":0,"cropLeft":0},)" +
                            R"({"id":2,"enabled":false,"source":3,"x":0,"y":0,"size":400,"cropTop":1,"cropRight":2,"cropBottom":3,"cropLeft":4},)" +
                            R"({"id":3,"enabled":false,"source":4,"x":0,"y":0,"size":400,"cropTop":0,"cropRight":0,"cropBottom":0,"cropLeft":0}]})");
}

// The border's numbers all differ from one another, so a field written or read under another's
// name breaks the round trip.
geometry::SuperSourceLook someLook(bool art, bool border) {
    geometry::SuperSourceLook look;
    if (art) look.art = geometry::SuperSourceArt{3010, 3011, geometry::ArtOption::Foreground, false, 250, 700, true};
    if (border)
        look.border = geometry::SuperSourceBorder{true, geometry::BorderBevel::In, 450, 120, 30, 40, 50, 60,
                                                  3500, 800, 600, 1200, 45};
    return look;
}

// A part the state does not hold is left out of the block altogether, not written as null. Reading
// the block back must give the same look, including which parts are absent.
TEST(SuperSourceBlock, TheArtAndBorderGoAfterTheBoxesAndComeBackAsTheyWere) {
    const struct {
        const char* name;
        bool art, border;
        std::vector<std::string> keys;
    } cases[] = {
        {"neither", false, false, {"id", "boxes"}},
        {"art only", true, false, {"id", "boxes", "art"}},
        {"border only", false, true, {"id", "boxes", "border"}},
        {"both", true, true, {"id", "boxes", "art", "border"}},
    };
    for (const auto& c : cases) {
        EditorState state;
        state.poses[1].x = 77;
        state.look = someLook(c.art, c.border);
        // This variable hides the helper function of the same name for the rest of the loop.
        const Json block = superSourceBlock(state.poses, state.look);
        std::vector<std::string> keys;
        for (const auto& [k, v] : block.items()) keys.push_back(k);
        EXPECT_EQ(keys, c.keys) << c.name;
        if (c.art) {
            EXPECT_EQ(block["art"], records::artJson(*state.look.art)) << c.name;
        }

        const Result<EditorState> back = presetContentState(&block, nullptr);
        ASSERT_TRUE(back) << c.name << ": " << back.error();
        EXPECT_EQ(back->look, state.look) << c.name;
        EXPECT_EQ(back->poses[1].x, 77) << c.name;
    }
}

// The length is rounded from the distance between start and end, not from the rounded delay: with
// a duration of 1 and a window from 0.5 to 1, both delay and length are 0.5 and become 1. An end
// before the start gives a length of 0, not a negative one.
TEST(MotionBlock, WindowsRoundToWholeMilliseconds) {
    struct Case {
        const char* name;
        double duration, start, end;
        double delay, length;
    } cases[] = {
        {"quarter to three quarters", 1000, 0.25, 0.75, 250, 500},
        {"thirds", 1000, 0.333, 0.5, 333, 167},
        {"end before start gives no length", 1000, 0.6, 0.4, 600, 0},
        {"exact half rounds up", 1, 0.5, 1, 1, 1},
        {"beyond any int", 1e12, 0.5, 1, 5e11, 5e11},
    };
    for (const auto& c : cases) {
        EditorState state;
        // The duration is a double, so 1e12 passes through without reaching an int.
        state.transitionDurationMs = c.duration;
        state.transitionStarts[1] = c.start;
        state.transitionEnds[1] = c.end;
        const motion::MotionSettings m = motionBlock(state);
        ASSERT_EQ(m.boxes.size(), 4u);
        EXPECT_EQ(m.boxes[1].delayMs, c.delay) << c.name;
        EXPECT_EQ(m.boxes[1].durationMs, c.length) << c.name;
    }
}

// The entry and exit poses are copies of the live box; the movement itself is described by the
// behaviours and the scale flags. Box 4 is used with values unlike its defaults, so data taken
// from another box would be noticed.
TEST(MotionBlock, EntryLiveAndExitAreTheBoxAndTheRestFollowsTheState) {
    EditorState state;
    state.poses[3] = {true, 7, 100, -50, 300, {10, 20, 30, 40}};
    state.entryBehaviors[3] = "top-left";
    state.exitScaleToZero[3] = true;
    state.cropAspectWidths[3] = 4;
    state.cropAspectHeights[3] = 3;
    state.cropAspectLinked[3] = true;
    const Json written = motion::writeMotionSettings(motionBlock(state));
    const Json& entry = written["boxes"][3];
    EXPECT_EQ(entry["live"], storedBox(3, state.poses[3]));
    EXPECT_EQ(entry["entry"], entry["live"]);
    EXPECT_EQ(entry["exit"], entry["live"]);
    EXPECT_EQ(entry["entryBehavior"], "top-left");
    EXPECT_EQ(entry["exitScaleToZero"], true);
    EXPECT_EQ(entry["cutPoint"], 0.5);
    EXPECT_EQ(entry["cropAspect"].dump(), R"({"width":4,"height":3,"linked":true})");
    // The duration is a double in the state but must be written as a whole number, "1000" and not
    // "1000.0".
    EXPECT_EQ(written["masterDurationMs"].dump(), "1000");
}

// A crop may be stored as four flat members or as one nested object, and both have to give the
// same pose.
TEST(StoredBoxToPose, NestedAndFlatCropsLoadAlike) {
    Json flat = flatBox(2, true, 5, 10, 20, 300);
    flat["cropTop"] = 1;
    flat["cropRight"] = 2;
    flat["cropBottom"] = 3;
    flat["cropLeft"] = 4;
    const Json nested{{"id", 2}, {"enabled", true}, {"source", 5}, {"x", 10}, {"y", 20},
                      {"size", 300}, {"crop", {{"top", 1}, {"right", 2}, {"bottom", 3}, {"left", 4}}}};
    const BoxPose want{true, 5, 10, 20, 300, {1, 2, 3, 4}};
    ASSERT_TRUE(storedBoxToPose(flat));
    ASSERT_TRUE(storedBoxToPose(nested));
    EXPECT_EQ(*storedBoxToPose(flat), want);
    EXPECT_EQ(*storedBoxToPose(nested), want);
    // Out-of-range values are taken as they are.
    flat["size"] = 5000;
    EXPECT_EQ(storedBoxToPose(flat)->size, 5000);
    flat["x"] = "left";
    // Read on its own, a box with text for a position is rejected as a whole instead of being
    // given a default.
    EXPECT_FALSE(storedBoxToPose(flat));
}

// The motion may be missing as a null pointer or present as a JSON null, and both mean the same.
// The aspect terms are the exception to the initial values: a left crop of 16000 hides half the
// width, so the term is 8.
TEST(PresetContentState, WithoutMotionEverythingTakesItsInitialValue) {
    Json ss = fourBoxes();
    ss["boxes"][1]["cropLeft"] = 16000;
    ss["boxes"][1]["size"] = 500;
    const Result<EditorState> got = presetContentState(&ss, nullptr);
    ASSERT_TRUE(got) << got.error();
    EditorState want;
    want.poses[1].size = 500;
    want.poses[1].crop.left = 16000;
    want.cropAspectWidths[1] = 8;  // the visible shape, not 16:9
    EXPECT_EQ(*got, want);
    const Json null;
    ASSERT_TRUE(presetContentState(&ss, &null));
    EXPECT_EQ(*presetContentState(&ss, &null), want);
}

// Start and end are fractions of the whole duration: delay / duration and (delay + length) /
// duration. A missing length counts as the whole duration, so a delay of 250 in 1000 ends at 1.25,
// past the end of the transition. The divisor is at least 1, which covers a duration of 0.
TEST(PresetContentState, WindowsFromDelaysAndDurations) {
    struct Case {
        const char* name;
        Json motion;
        double duration, start, end;
    } cases[] = {
        {"missing durationMs runs to the end of the whole duration",
         {{"masterDurationMs", 1000}, {"boxes", {motionEntry(0, {{"delayMs", 250}})}}}, 1000, 0.25, 1.25},
        {"masterDurationMs 0 divides by 1",
         {{"masterDurationMs", 0}, {"boxes", {motionEntry(0, {{"delayMs", 0}, {"durationMs", 0}})}}}, 0, 0, 0},
        {"missing masterDurationMs is 1000",
         {{"boxes", {motionEntry(0, {{"delayMs", 100}, {"durationMs", 400}})}}}, 1000, 0.1, 0.5},
        {"231 of 700", {{"masterDurationMs", 700}, {"boxes", {motionEntry(0, {{"delayMs", 231}, {"durationMs", 469}})}}},
         700, 0.33, 1.0},
    };
    for (const auto& c : cases) {
        const Json ss = fourBoxes();
        const Result<EditorState> got = presetContentState(&ss, &c.motion);
        ASSERT_TRUE(got) << c.name << ": " << got.error();
        EXPECT_EQ(got->transitionDurationMs, c.duration) << c.name;
        EXPECT_DOUBLE_EQ(got->transitionStarts[0], c.start) << c.name;
        EXPECT_DOUBLE_EQ(got->transitionEnds[0], c.end) << c.name;
        EXPECT_EQ(got->transitionStarts[1], 0) << c.name << ": a box without an entry starts at 0";
        // A box without an entry runs for the whole duration, which is 1 unless the duration is 0,
        // where the end is 0 as well.
        EXPECT_EQ(got->transitionEnds[1], c.duration / std::max(1.0, c.duration)) << c.name;
    }
}

// The position 10.4 is rounded to 10 because poses hold whole numbers; size, crop and times keep
// values the editor would not normally produce.
TEST(PresetContentState, StoredValuesLoadAsTheyAreWithoutRangeChecks) {
    Json ss = fourBoxes();
    ss["boxes"][2]["x"] = 10.4;
    ss["boxes"][2]["size"] = 20;
    ss["boxes"][2]["cropLeft"] = -500;
    const Json motion{{"masterDurationMs", -200},
                      {"boxes", {motionEntry(2, {{"delayMs", -100}, {"durationMs", -50}})}}};
    const Result<EditorState> got = presetContentState(&ss, &motion);
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(got->poses[2], (BoxPose{false, 3, 10, 0, 20, {0, 0, 0, -500}}));
    EXPECT_EQ(got->transitionDurationMs, -200);
    // Divided by max(1, -200) = 1.
    EXPECT_EQ(got->transitionStarts[2], -100);
    // The end is the sum of delay and length, -100 - 50, over the same divisor of 1.
    EXPECT_EQ(got->transitionEnds[2], -150);

    // Inside a whole preset, text for one coordinate costs only that coordinate, while
    // storedBoxToPose alone refuses such a box.
    ss["boxes"][1]["y"] = "up";
    const Result<EditorState> text = presetContentState(&ss, nullptr);
    ASSERT_TRUE(text) << text.error();
    EXPECT_EQ(text->poses[1].y, 0) << "a member of the wrong type takes its default";
}

// Members of the wrong type in the motion block are read as absent: their defaults.
TEST(PresetContentState, AMotionMemberOfTheWrongTypeTakesItsDefault) {
    const Json ss = fourBoxes();
    // The last two entries have no readable "live" box, so nothing tells which box they belong to.
    // Their position in the list is not used as a substitute.
    const Json motion{{"masterDurationMs", 1000},
                      {"boxes",
                       {motionEntry(0, {{"easing", 5}, {"delayMs", "250"}, {"cropAspect", {{"linked", 1}, {"height", 3}}}}),
                        motionEntry(1, {{"delayMs", 250}, {"durationMs", "500"}, {"exitBehavior", false},
                                        {"entryScaleFromZero", "yes"}, {"cropAspect", "wide"}}),
                        Json("not an entry"), Json{{"live", "box 3"}, {"easing", "linear"}}}}};
    const Result<EditorState> got = presetContentState(&ss, &motion);
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(got->transitionEasings[0], "ease-in-out-cubic");
    EXPECT_EQ(got->transitionStarts[0], 0);
    EXPECT_FALSE(got->cropAspectLinked[0]);
    EXPECT_EQ(got->cropAspectHeights[0], 3) << "the members of the right type are kept";
    EXPECT_EQ(got->transitionStarts[1], 0.25);
    // The delay of 250 is valid and kept, so the end is (250 + 1000) / 1000.
    EXPECT_EQ(got->transitionEnds[1], 1.25) << "a duration of the wrong type is the whole duration";
    EXPECT_EQ(got->exitBehaviors[1], "nearest-edge");
    EXPECT_FALSE(got->entryScaleFromZero[1]);
    EXPECT_EQ(got->cropAspectWidths[1], 16) << "the aspect of the box's visible part";
    EXPECT_EQ(got->transitionEasings[3], "ease-in-out-cubic") << "entries that name no box are left out";

    // An array in place of the motion object is treated like no motion at all and gives the
    // initial duration.
    const Json notMotion = Json::array();
    const Result<EditorState> plain = presetContentState(&ss, &notMotion);
    ASSERT_TRUE(plain) << plain.error();
    EXPECT_EQ(plain->transitionDurationMs, 1000);
}

// A delay of 231 in 700 is held as the fraction 0.33 and multiplied out again on writing. Rounding
// to whole milliseconds absorbs the floating-point error, so saving an unchanged preset does not
// shift its times.
TEST(PresetContentState, StoredDelayRoundTripsThroughTheState) {
    const Json ss = fourBoxes();
    const Json motion{{"masterDurationMs", 700},
                      {"boxes", {motionEntry(0, {{"delayMs", 231}, {"durationMs", 300}})}}};
    const Result<EditorState> got = presetContentState(&ss, &motion);
    ASSERT_TRUE(got);
    EXPECT_DOUBLE_EQ(got->transitionStarts[0], 0.33);
    const motion::MotionSettings back = motionBlock(*got);
    EXPECT_EQ(back.boxes[0].delayMs, 231);
    EXPECT_EQ(back.boxes[0].durationMs, 300);
}

// Both lists are stored out of order. Each source is 10 plus the box id, so the loop shows at once
// whether a box went to its own place, and the easings show that motion entries are matched by id.
TEST(PresetContentState, BoxesSortByIdAndMotionFollowsTheLiveId) {
    const Json ss = block({flatBox(3, true, 13, 0, 0, 400), flatBox(1, true, 11, 0, 0, 400),
                           flatBox(0, true, 10, 0, 0, 400), flatBox(2, true, 12, 0, 0, 400)});
    const Json motion{{"masterDurationMs", 1000},
                      {"boxes",
                       {motionEntry(2, {{"easing", "linear"}}), motionEntry(0, {{"easing", "ease-in-out-quartic"}}),
                        motionEntry(2, {{"easing", "ease-in-out-quintic"}})}}};
    const Result<EditorState> got = presetContentState(&ss, &motion);
    ASSERT_TRUE(got) << got.error();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got->poses[i].source, 10 + i) << "box " << i + 1;
    EXPECT_EQ(got->transitionEasings[0], "ease-in-out-quartic");
    EXPECT_EQ(got->transitionEasings[1], "ease-in-out-cubic");
    EXPECT_EQ(got->transitionEasings[2], "ease-in-out-quintic") << "the later entry counts";

    // A box without an id is box 0.
    Json noId = block({flatBox(1, true, 21, 0, 0, 400), flatBox(0, true, 20, 0, 0, 400),
                       flatBox(3, true, 23, 0, 0, 400), flatBox(2, true, 22, 0, 0, 400)});
    noId["boxes"][1].erase("id");
    const Result<EditorState> placed = presetContentState(&noId, nullptr);
    ASSERT_TRUE(placed) << placed.error();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(placed->poses[i].source, 20 + i) << "box " << i + 1;
}

// Repeated ids, ids beyond the four boxes and boxes without an id are placed by sorting.
TEST(PresetContentState, EveryBlockOfFourBoxesIsPlacedBySortingTheirIds) {
    struct Case {
        const char* name;
        Json superSource;
        std::vector<int> sources;
    } cases[] = {
        {"a repeated id",
         block({flatBox(0, true, 1, 0, 0, 400), flatBox(1, true, 2, 0, 0, 400), flatBox(1, true, 3, 0, 0, 400),
                flatBox(3, true, 4, 0, 0, 400)}),
         {1, 2, 3, 4}},
        {"two boxes without an id",
         block({flatBox(2, true, 1, 0, 0, 400), Json{{"enabled", true}, {"source", 2}}, flatBox(3, true, 3, 0, 0, 400),
                Json{{"enabled", true}, {"source", 4}}}),
         {2, 4, 1, 3}},
        {"an id beyond the four boxes",
         block({flatBox(9, true, 1, 0, 0, 400), flatBox(1, true, 2, 0, 0, 400), flatBox(2, true, 3, 0, 0, 400),
                flatBox(4, true, 4, 0, 0, 400)}),
         {2, 3, 4, 1}},
        {"boxes of the wrong form are default boxes", block({Json(1), Json(2), Json(3), flatBox(0, true, 7, 0, 0, 400)}),
         {0, 0, 0, 7}},
    };
    for (const auto& c : cases) {
        const Result<EditorState> got = presetContentState(&c.superSource, nullptr);
        ASSERT_TRUE(got) << c.name << ": " << got.error();
        // Boxes that are not objects have id 0 and source 0, so the valid box with id 0, stored
        // after them, comes last.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(got->poses[i].source, c.sources[static_cast<std::size_t>(i)]) << c.name << ", box " << i + 1;
    }
}

// A missing block, a missing list and an empty list share one message, because in all three there
// is no box to show. Three boxes get a message of their own.
TEST(PresetContentState, RefusesWhatItCannotPlace) {
    struct Case {
        const char* name;
        // The optional separates a preset without the block, passed as a null pointer, from a
        // block that is there but incomplete.
        std::optional<Json> superSource;
        std::optional<Json> motion;
        std::string message;
    } cases[] = {
        {"no block", std::nullopt, std::nullopt, kNoSuperSourceBox},
        {"no boxes", Json{{"id", 0}}, std::nullopt, kNoSuperSourceBox},
        {"empty boxes", block({}), std::nullopt, kNoSuperSourceBox},
        {"three boxes",
         block({flatBox(0, true, 1, 0, 0, 400), flatBox(1, true, 1, 0, 0, 400), flatBox(2, true, 1, 0, 0, 400)}),
         std::nullopt, "superSource.boxes must hold four boxes, ids 0 to 3"},
    };
    for (const auto& c : cases) {
        const Result<EditorState> got = presetContentState(c.superSource ? &*c.superSource : nullptr,
                                                           c.motion ? &*c.motion : nullptr);
        // The assertion leaves the test when a case is accepted, so the error is read only from a
        // result that holds one.
        ASSERT_FALSE(got) << c.name;
        if (!c.message.empty()) {
            EXPECT_EQ(got.error(), c.message) << c.name;
        }
        EXPECT_FALSE(got.error().empty()) << c.name;
    }
}

// The separate counts are limited to 1 to 64. The older single count applies to whichever grid the
// preset uses and is raised to at least 6, so 4 becomes 6. squareGrid is taken over only when the
// preset also has a usable count.
TEST(PresetGridSettings, CountsFromThePresetOrKept) {
    // The current settings are what a preset without a count falls back to. Snap is off here, so a
    // reader that set it from the preset or from a default would be noticed.
    GridSettings current;
    current.widescreenGridSubdivisions = 10;
    current.squareGridSubdivisions = 32;
    current.snap = false;
    struct Case {
        const char* name;
        Json preset;
        int widescreen, square;
        bool squareGrid;
    } cases[] = {
        {"no count leaves all, even squareGrid", {{"squareGrid", true}}, 10, 32, false},
        {"both counts", {{"widescreenGridSubdivisions", 20}, {"squareGridSubdivisions", 48}, {"squareGrid", true}}, 20, 48, true},
        {"legacy 4 on the 16:9 grid gives 6", {{"gridSubdivisions", 4}}, 6, 32, false},
        {"legacy 24 on the 16:9 grid", {{"gridSubdivisions", 24}}, 24, 32, false},
        {"legacy on the square grid", {{"gridSubdivisions", 48}, {"squareGrid", true}}, 10, 48, true},
        {"square count only on the 16:9 grid: at least 6 of the current", {{"squareGridSubdivisions", 16}}, 10, 16, false},
        {"widescreen count only, square grid", {{"widescreenGridSubdivisions", 8}, {"squareGrid", true}}, 8, 32, true},
        {"a count of 0 is kept to 1", {{"widescreenGridSubdivisions", 0}}, 1, 32, false},
        {"a huge count is kept to 64", {{"widescreenGridSubdivisions", 100000000}}, 64, 32, false},
        // A member of the wrong type reads as absent.
        {"a count of 8.5 is absent", {{"widescreenGridSubdivisions", 8.5}, {"squareGridSubdivisions", 12}}, 10, 12, false},
        {"a count of \"8\" is absent", {{"widescreenGridSubdivisions", "8"}}, 10, 32, false},
        {"squareGrid 1 is absent", {{"widescreenGridSubdivisions", 16}, {"squareGrid", 1}}, 16, 32, false},
    };
    for (const auto& c : cases) {
        const GridSettings got = presetGridSettings(c.preset, current);
        EXPECT_EQ(got.widescreenGridSubdivisions, c.widescreen) << c.name;
        EXPECT_EQ(got.squareGridSubdivisions, c.square) << c.name;
        EXPECT_EQ(got.squareGrid, c.squareGrid) << c.name;
        EXPECT_FALSE(got.snap) << c.name << ": snap is never the preset's";
    }
}

// The stored record is the base and the editor's parts are written into it. Members it does not
// know stay where they were, so a record from another program keeps its own data after an edit
// here.
TEST(EditedPresetRecord, KeepsIdentityAndUnknownMembersInPlaceAndWritesTheEditorsContent) {
    // This record has the older single grid count and an empty box list. The count is replaced at
    // its own place by the three newer grid members, and the block is replaced whole, not merged.
    const Json stored = Json::parse(R"({
        "schemaVersion": 1, "id": "p-1", "name": "Stored", "createdAt": "2025-01-01T00:00:00.000Z",
        "updatedAt": "2025-01-02T00:00:00.000Z", "vendorNote": {"keep": true},
        "source": {"mode": "mock", "productIdentifier": "Offline editor", "apiVersion": null},
        "gridSubdivisions": 12, "superSource": {"id": 0, "boxes": []}, "trailing": 7})");
    EditorState state;
    state.poses[0].x = 123;
    GridSettings grid;
    grid.squareGrid = true;
    grid.squareGridSubdivisions = 32;

    const Json out = editedPresetRecord(stored, state, grid, std::string("Renamed"), "2026-12-15T12:00:00.000Z");
    std::vector<std::string> keys;
    for (const auto& [k, v] : out.items()) keys.push_back(k);
    // "motion" was not stored, so it is inserted right after "superSource" and before the trailing
    // member, not at the end.
    EXPECT_EQ(keys, (std::vector<std::string>{"schemaVersion", "id", "name", "createdAt", "updatedAt", "vendorNote",
                                              "source", "widescreenGridSubdivisions", "squareGridSubdivisions",
                                              "squareGrid", "superSource", "motion", "trailing"}));
    EXPECT_EQ(out["name"], "Renamed");
    EXPECT_EQ(out["createdAt"], stored["createdAt"]);
    EXPECT_EQ(out["updatedAt"], "2026-12-15T12:00:00.000Z");
    // The "source" member is passed on unchanged, although the content now comes from the editor.
    EXPECT_EQ(out["source"], stored["source"]);
    EXPECT_EQ(out["squareGridSubdivisions"], 32);
    EXPECT_EQ(out["squareGrid"], true);
    EXPECT_EQ(out["superSource"]["boxes"][0]["x"], 123);
    EXPECT_EQ(out["motion"]["boxes"].size(), 4u);
    EXPECT_EQ(out["vendorNote"], stored["vendorNote"]);
    EXPECT_FALSE(out["superSource"].contains("art")) << "a state without art writes none";

    // The art and border are set only now, so the earlier result shows that they are left out when
    // the state has none.
    state.look = someLook(true, true);
    const Json withLook = editedPresetRecord(stored, state, grid, std::nullopt, "now");
    EXPECT_EQ(withLook["superSource"]["border"], records::borderJson(*state.look.border));
    EXPECT_EQ(withLook["superSource"]["art"], records::artJson(*state.look.art));

    const Json unnamed = editedPresetRecord(stored, state, grid, std::nullopt, "now");
    // Without a new name the stored one is kept; an absent name does not clear it.
    EXPECT_EQ(unnamed["name"], "Stored");
}

}  // namespace
}  // namespace orvane::presets
