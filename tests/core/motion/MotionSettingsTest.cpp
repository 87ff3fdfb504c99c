/*
 * Checks the JSON form of motion settings in both directions. readMotionSettings and
 * readSuperSourceBox return either a value or an error text that names the member at fault, so the
 * tests confirm success before they use the value. Missing members get defaults, wrong types are
 * refused, and numbers or names outside the usual range are kept. Writing gives back the flat
 * editor form in a fixed member order. The value sets for behaviours, easings and source
 * transitions are looked up by exact name.
 */
#include "core/motion/MotionSettings.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using Json = nlohmann::ordered_json;
using namespace orvane::motion;

// This block doubles as the expected output, so its member order and whole numbers matter. Json is
// the ordered variant of nlohmann's type here; the default one sorts members by name, and the
// order would go unchecked. A member added to the writer has to be added here too.
const char* kEditorBlock = R"({
  "masterDurationMs": 1000,
  "boxes": [
    {
      "entry": {"id":2,"enabled":true,"source":5,"x":-800,"y":450,"size":500,"cropTop":0,"cropRight":0,"cropBottom":0,"cropLeft":16000},
      "live": {"id":2,"enabled":true,"source":5,"x":-800,"y":450,"size":500,"cropTop":0,"cropRight":0,"cropBottom":0,"cropLeft":16000},
      "exit": {"id":2,"enabled":true,"source":5,"x":-800,"y":450,"size":500,"cropTop":0,"cropRight":0,"cropBottom":0,"cropLeft":16000},
      "delayMs": 250, "durationMs": 500, "easing": "linear", "sourceTransition": "hide-cut",
      "cutPoint": 0.5, "entryBehavior": "top-left", "exitBehavior": "nearest-corner",
      "entryScaleFromZero": true, "exitScaleToZero": false,
      "cropAspect": {"width": 8, "height": 9, "linked": true}
    }
  ]
})";

TEST(MotionSettings, ValueSetsAreInDropDownOrderWithTheirTexts) {
    EXPECT_EQ(kBehaviours.front().value, "top-left");
    EXPECT_EQ(kBehaviours.back().value, "nearest-centre");
    EXPECT_EQ(behaviourText("bottom-centre"), "Bottom centre");
    EXPECT_EQ(easingText("ease-in-out-cubic"), "Bicubic");
    // An unknown name yields an empty optional, not a made-up text. Matching needs the full name,
    // so "nearest" is refused although several behaviours begin with it.
    EXPECT_FALSE(easingText("bounce").has_value());
    EXPECT_TRUE(isBehaviour("nearest-edge"));
    EXPECT_FALSE(isBehaviour("nearest"));
    EXPECT_TRUE(isEasing("linear"));
    EXPECT_TRUE(isSourceTransition("hide-cut"));
    EXPECT_FALSE(isSourceTransition("fade"));
}

TEST(MotionSettings, ReadsAnEditorBlockAndWritesItBackIdentically) {
    const Json json = Json::parse(kEditorBlock);
    const auto read = readMotionSettings(json);
    ASSERT_TRUE(read) << read.error();
    const MotionSettings& m = read.value();
    ASSERT_EQ(m.boxes.size(), 1u);
    const BoxMotion& box = m.boxes[0];
    EXPECT_EQ(box.live.id, 2);
    EXPECT_EQ(box.live.cropLeft, 16000);
    EXPECT_EQ(box.delayMs, 250);
    EXPECT_EQ(box.durationMs, 500);
    EXPECT_EQ(box.sourceTransition, "hide-cut");
    EXPECT_EQ(box.entryBehavior, "top-left");
    EXPECT_TRUE(box.entryScaleFromZero);
    EXPECT_EQ(box.cropAspect.width, 8);
    EXPECT_TRUE(box.cropAspect.linked);
    // The lookup goes by live.id and not by position: the box with id 2 sits at index 0. The
    // result points into m.boxes, so it is usable only as long as those settings live and the list
    // is not changed. An id without an entry gives null.
    EXPECT_EQ(m.forBox(2), &box);
    EXPECT_EQ(m.forBox(0), nullptr);
    // Same members, same order, integers without a decimal point.
    EXPECT_EQ(writeMotionSettings(m).dump(), json.dump());
}

TEST(MotionSettings, MissingAndNullMembersTakeDefaults) {
    // Null is treated like a missing member, as the easing shows. Inside cropAspect the members
    // default one by one: the height becomes 9 while the width stays empty. Without an entry pose
    // of its own, the box takes a copy of its live pose.
    const auto read = readMotionSettings(Json::parse(
        R"({"boxes":[{"live":{"id":1,"enabled":true},"easing":null,"delayMs":250,"cropAspect":{"linked":true}}]})"));
    ASSERT_TRUE(read) << read.error();
    const MotionSettings& m = read.value();
    EXPECT_EQ(m.masterDurationMs, 1000);
    const BoxMotion& box = m.boxes[0];
    EXPECT_EQ(box.easing, "ease-in-out-cubic");
    EXPECT_EQ(box.sourceTransition, "cut-midpoint");
    EXPECT_EQ(box.entryBehavior, "nearest-edge");
    EXPECT_EQ(box.exitBehavior, "nearest-edge");
    EXPECT_EQ(box.cutPoint, 0.5);
    EXPECT_FALSE(box.durationMs.has_value());
    EXPECT_FALSE(box.cropAspect.width.has_value());
    EXPECT_EQ(box.cropAspect.height, 9);
    EXPECT_EQ(box.entry, box.live);
    EXPECT_EQ(box.live.size, 400);
    // Written back, the duration is the whole overall duration.
    EXPECT_EQ(writeMotionSettings(m)["boxes"][0]["durationMs"], 1000);
}

TEST(MotionSettings, LaterEntryForTheSameBoxCounts) {
    const auto read = readMotionSettings(Json::parse(
        R"({"boxes":[{"live":{"id":0},"delayMs":1},{"live":{"id":0},"delayMs":2}]})"));
    ASSERT_TRUE(read);
    // With two entries for box 0 the lookup has to prefer the last one, so a search from the front
    // that stops at the first match would return a delay of 1.
    EXPECT_EQ(read.value().forBox(0)->delayMs, 2);
}

TEST(MotionSettings, ReadsNestedCropRecords) {
    const auto box = readSuperSourceBox(
        Json::parse(R"({"id":1,"enabled":true,"source":2,"x":3,"y":4,"size":500,"crop":{"top":1,"right":2,"bottom":3,"left":4}})"),
        "box");
    ASSERT_TRUE(box) << box.error();
    // Four different crop values would show up two sides swapped by mistake. The nested record is
    // accepted on reading, but writing uses the flat cropTop to cropLeft members.
    EXPECT_EQ(box.value(), (SuperSourceBox{1, true, 2, 3, 4, 500, 1, 2, 3, 4}));
    EXPECT_EQ(writeSuperSourceBox(box.value()).dump(),
              R"({"id":1,"enabled":true,"source":2,"x":3,"y":4,"size":500,"cropTop":1,"cropRight":2,"cropBottom":3,"cropLeft":4})");
}

TEST(MotionSettings, RequireAllRefusesAMissingMember) {
    const auto box = readSuperSourceBox(Json::parse(R"({"id":1,"enabled":true,"source":2,"x":3,"y":4})"),
                                        "superSource.boxes[1]", true);
    ASSERT_FALSE(box);
    // The third argument turns off the defaults. The crop members are absent as well, but the
    // error names size, the first one missing in member order. The path in front is the text
    // passed in by the caller.
    EXPECT_EQ(box.error(), "superSource.boxes[1].size is missing");
}

struct BadBlock {
    const char* name;
    const char* json;
    const char* message;
};

TEST(MotionSettings, RefusesWrongFormsWithMessagesNamingTheMember) {
    // Messages carry the full path with the array index, and the texts are compared whole, so
    // rewording one means changing its row. The rows that aim at a later member include a "live"
    // object, because without it reading would stop at the missing live first. An empty one is
    // enough, since its members have defaults.
    const BadBlock rows[] = {
        {"not an object", R"([])", "motion must be an object"},
        {"duration text", R"({"masterDurationMs":"1s"})", "motion.masterDurationMs must be a number"},
        {"boxes object", R"({"boxes":{}})", "motion.boxes must be an array"},
        {"entry not object", R"({"boxes":[3]})", "motion.boxes[0] must be an object"},
        {"no live", R"({"boxes":[{"delayMs":0}]})", "motion.boxes[0].live is missing: it names the box"},
        {"enabled text", R"({"boxes":[{"live":{"enabled":"yes"}}]})", "motion.boxes[0].live.enabled must be true or false"},
        {"easing number", R"({"boxes":[{"live":{},"easing":3}]})", "motion.boxes[0].easing must be a string"},
        {"aspect", R"({"boxes":[{"live":{},"cropAspect":[]}]})", "motion.boxes[0].cropAspect must be an object"},
        {"scale", R"({"boxes":[{"live":{},"exitScaleToZero":1}]})", "motion.boxes[0].exitScaleToZero must be true or false"},
        {"crop record", R"({"boxes":[{"live":{"crop":{"top":"a"}}}]})", "motion.boxes[0].live.crop.top must be a number"},
        {"x text", R"({"boxes":[{"live":{"x":"left"}}]})", "motion.boxes[0].live.x must be a number"},
        {"fractional id", R"({"boxes":[{"live":{"id":1.5}}]})", "motion.boxes[0].live.id must be a whole number"},
    };
    for (const BadBlock& row : rows) {
        const auto read = readMotionSettings(Json::parse(row.json));
        ASSERT_FALSE(read) << row.name;
        EXPECT_EQ(read.error(), row.message) << row.name;
    }
}

TEST(MotionSettings, TakesStoredNumbersAsTheyAre) {
    // Type errors are refused, odd numbers are not. In the box 2.4 becomes 2, 1.5 becomes 2, and
    // -1e12 stops at the smallest int, while size 5000 and cropTop -3 pass through although no
    // layout would normally use them.
    const auto read = readMotionSettings(Json::parse(R"({"masterDurationMs":-5,"boxes":[{
        "live":{"id":1,"source":2.4,"x":1.5,"y":-1e12,"size":5000,"cropTop":-3,"cropLeft":40000.0},
        "delayMs":-1,"durationMs":-2.5,"cutPoint":2}]})"));
    ASSERT_TRUE(read) << read.error();
    const MotionSettings& m = read.value();
    EXPECT_EQ(m.masterDurationMs, -5);
    const BoxMotion& box = m.boxes[0];
    // The box holds whole units: a fraction rounds, a number beyond int stops at its limit.
    EXPECT_EQ(box.live, (SuperSourceBox{1, false, 2, 2, std::numeric_limits<int>::min(), 5000, -3, 0, 0, 40000}));
    EXPECT_EQ(box.delayMs, -1);
    // Times are held as doubles, so the fraction survives reading and writing, unlike the box's
    // whole units.
    EXPECT_EQ(box.durationMs, -2.5);
    EXPECT_EQ(box.cutPoint, 2);
    const Json back = writeMotionSettings(m);
    EXPECT_EQ(back["masterDurationMs"], -5);
    EXPECT_EQ(back["boxes"][0]["delayMs"], -1);
    EXPECT_EQ(back["boxes"][0]["durationMs"], -2.5);
}

TEST(MotionSettings, KeepsValuesOutsideTheValueSets) {
    // A name this program does not know survives loading. The motion code copes with it later:
    // easingCurve treats "bounce" as cubic, and behaviourEndpoint leaves a box with an unknown
    // behaviour in its place.
    const auto read = readMotionSettings(Json::parse(R"({"boxes":[{"live":{},"easing":"bounce","entryBehavior":"up"}]})"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value().boxes[0].easing, "bounce");
    EXPECT_EQ(read.value().boxes[0].entryBehavior, "up");
}

}  // namespace
