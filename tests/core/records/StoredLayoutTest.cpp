/*
 * Checks the two ways in which a stored superSource becomes a layout of four boxes.
 * readStoredLayout works on parsed JSON: it sorts and renumbers the boxes and gives bad members
 * their defaults, or refuses them when reading strictly. readWrittenLayout works on the raw text
 * of the boxes array and answers only for the exact form the writer produces; for other text it
 * returns nothing, which leaves the parsed reading to decide. Where both answer, their layouts
 * must be equal.
 */
#include "core/records/StoredLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/JsonWriters.h"
#include "core/motion/MotionSettings.h"

namespace orvane::records {
namespace {

using Json = nlohmann::ordered_json;

// A complete box with flat crop members, so strict reading accepts it as it stands. The source
// serves as a tag to follow a box through sorting.
Json box(int id, int source) {
    return Json{{"id", id},   {"enabled", true}, {"source", source}, {"x", 0},          {"y", 0},
                {"size", 400}, {"cropTop", 0},   {"cropRight", 0},   {"cropBottom", 0}, {"cropLeft", 0}};
}

Json without(Json record, const char* member) {
    record.erase(member);
    return record;
}

// The record is a copy, so the caller's box is unchanged. A member already there keeps its
// position and only its value changes.
Json with(Json record, const char* member, Json value) {
    record[member] = std::move(value);
    return record;
}

// Boxes are sorted by id, a box without a usable id counting as 0 and equal ids keeping
// their stored order; box i is the i-th after sorting. Told apart here by their sources.
TEST(StoredLayout, BoxesAreSortedByIdAndTheIthAfterSortingIsBoxI) {
    // Traced for ids 7, -2, 40 and 5 with sources 1 to 4: sorted they run -2, 5, 7, 40, which
    // gives sources 2, 4, 1, 3. For ids 2, none, 1, 0 the box without an id ties with the last one
    // at 0 and stays ahead of it, giving 2, 4, 3, 1.
    struct Case {
        const char* name;
        Json boxes;
        std::vector<int> sources;  // of boxes 0 to 3 after reading
    } cases[] = {
        {"ids 3, 1, 0, 2", {box(3, 13), box(1, 11), box(0, 10), box(2, 12)}, {10, 11, 12, 13}},
        {"no ids at all", {without(box(0, 1), "id"), without(box(0, 2), "id"), without(box(0, 3), "id"),
                           without(box(0, 4), "id")}, {1, 2, 3, 4}},
        {"repeated ids keep their order", {box(1, 1), box(0, 2), box(1, 3), box(0, 4)}, {2, 4, 1, 3}},
        {"ids outside 0 to 3", {box(7, 1), box(-2, 2), box(40, 3), box(5, 4)}, {2, 4, 1, 3}},
        {"a box without id counts as 0", {box(2, 1), without(box(0, 2), "id"), box(1, 3), box(0, 4)}, {2, 4, 3, 1}},
        {"an id that is not a whole number counts as 0", {box(2, 1), with(box(0, 2), "id", "3"), box(1, 3),
                                                          with(box(0, 4), "id", 2.5)}, {2, 4, 3, 1}},
    };
    for (const Case& c : cases) {
        const Result<StoredLayout> layout = readStoredLayout(Json{{"id", 0}, {"boxes", c.boxes}});
        ASSERT_TRUE(layout) << c.name << ": " << layout.error();
        for (int i = 0; i < 4; ++i) {
            // The stored id only decides the order. Afterwards box i carries id i, even where 7 or
            // -2 was stored.
            EXPECT_EQ(layout.value()[i].id, i) << c.name;
            EXPECT_EQ(layout.value()[i].source, c.sources[static_cast<std::size_t>(i)]) << c.name << ", box " << i;
        }
    }
}

// A stored member of the wrong type is read as absent: the default box's value.
TEST(StoredLayout, AStoredMemberOfTheWrongTypeTakesItsDefault) {
    // The string has no id and counts as 0, so it sorts ahead of ids 1 to 3 and the indexes below
    // match the stored positions.
    const Json boxes{Json("not a box"), with(box(1, 5), "x", "100"), with(box(2, 5), "enabled", 1),
                     with(box(3, 5), "crop", "none")};
    const Result<StoredLayout> layout = readStoredLayout(Json{{"boxes", boxes}});
    ASSERT_TRUE(layout) << layout.error();
    // Comparing with a default box instead of literal numbers keeps the checks right if a default
    // changes.
    const geometry::SuperSourceBox defaults;
    EXPECT_EQ(layout.value()[0].size, defaults.size) << "a box that is not a record is the default box";
    EXPECT_EQ(layout.value()[1].x, defaults.x);
    EXPECT_EQ(layout.value()[1].source, 5);
    EXPECT_EQ(layout.value()[2].enabled, defaults.enabled);
    EXPECT_EQ(layout.value()[3].cropLeft, 0) << "flat crop members read when crop is not a record";
    // A missing member too.
    EXPECT_EQ(readStoredLayout(Json{{"boxes", {box(0, 1), box(1, 1), without(box(2, 1), "size"), box(3, 1)}}})
                  .value()[2].size,
              defaults.size);
}

TEST(StoredLayout, RefusesWhatIsNotFourBoxesAndARequestWithAMemberMissingOrMistyped) {
    struct Case {
        const char* name;
        Json superSource;
        bool strict;
        const char* message;
    } cases[] = {
        {"not a record", Json::array(), false, "superSource must be an object"},
        {"no boxes", Json{{"id", 0}}, false, "superSource.boxes must be an array"},
        {"five boxes", Json{{"boxes", {box(0, 1), box(1, 1), box(2, 1), box(3, 1), box(3, 1)}}}, false,
         "superSource.boxes must hold four boxes, ids 0 to 3"},
        {"a request with a member missing", Json{{"boxes", {box(0, 1), box(1, 1), without(box(2, 1), "size"), box(3, 1)}}},
         true, "superSource.boxes[2].size is missing"},
        {"a request with a member of the wrong type", Json{{"boxes", {box(0, 1), with(box(1, 1), "x", "1"), box(2, 1), box(3, 1)}}},
         true, "superSource.boxes[1].x must be a number"},
    };
    for (const Case& c : cases) {
        const Result<StoredLayout> layout = readStoredLayout(c.superSource, c.strict);
        ASSERT_FALSE(layout) << c.name;
        EXPECT_EQ(layout.error(), c.message) << c.name;
    }
}

// The usual stored text, as the writer writes each box, reads without parsing to exactly
// what reading the parsed superSource gives.
TEST(StoredLayout, ABoxesArrayInTheWrittenFormReadsAsItsParsedForm) {
    // The text comes from the writer itself, so a change in the form it writes that the fast
    // reader does not follow fails here.
    const auto written = [](std::vector<geometry::SuperSourceBox> boxes) {
        Json array = Json::array();
        for (const auto& b : boxes) array.push_back(motion::writeSuperSourceBox(b));
        return array;
    };
    // In the second layout the ids 3, 1, 1, -2 sort to sources 9, 7, 8, 999999999. Nine digits are
    // the widest number read without parsing; the next test refuses ten.
    const std::vector<std::vector<geometry::SuperSourceBox>> layouts = {
        {{0, true, 1, 0, 0, 400, 0, 0, 0, 0}, {1, false, 2, -800, 450, 500, 0, 1000, 0, 16000},
         {2, true, 3, 10, -10, 1000, 1, 2, 3, 4}, {3, false, 0, 0, 0, 70, 0, 0, 0, 0}},
        // Unsorted and repeated ids, values far out of range, the widest whole numbers read.
        {{3, true, 999999999, -999999999, 48000, 1, 0, 0, 0, 0}, {1, true, 7, 0, 0, 400, 0, 0, 0, 0},
         {1, false, 8, 1, 2, 3, 4, 5, 6, 7}, {-2, true, 9, 0, 0, 400, -5, 0, 0, 0}},
    };
    for (const auto& boxes : layouts) {
        const Json array = written(boxes);
        // The fast reader takes the text of the array alone, while the parsed reading takes the
        // whole superSource record around it.
        const auto fast = readWrittenLayout(jsonText(array));
        ASSERT_TRUE(fast) << jsonText(array);
        EXPECT_EQ(*fast, readStoredLayout(Json{{"id", 0}, {"boxes", array}}).value()) << jsonText(array);
    }
}

// Any other text is left to the parsed reading: nothing is guessed from it.
TEST(StoredLayout, TextNotInTheWrittenFormIsNotReadWithoutParsing) {
    const std::string one = R"({"id":0,"enabled":true,"source":1,"x":0,"y":0,"size":400,"cropTop":0,"cropRight":0,"cropBottom":0,"cropLeft":0})";
    // The varied box stands last, after three good ones, so a reader that stopped checking early
    // would wrongly accept the text.
    const auto four = [&one](const std::string& last) { return "[" + one + "," + one + "," + one + "," + last + "]"; };
    // Replaces the first occurrence, and the text looked for must be in the box: otherwise find
    // gives npos and replace throws. For "}" that is the box's closing brace, so the label is
    // added as its last member.
    const auto replaced = [&one](const std::string& from, const std::string& to) {
        std::string box = one;
        box.replace(box.find(from), from.size(), to);
        return box;
    };
    // The unvaried text must be readable, or the refusals below would prove nothing about the
    // variation.
    ASSERT_TRUE(readWrittenLayout(four(one)));
    // Several rows are valid JSON that a parser would read, such as 0.5, 1e3 or a nested crop;
    // they are still refused because their form is not the written one. A box is 111 characters
    // long, so the text cut at 200 ends inside the second box.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"three boxes", "[" + one + "," + one + "," + one + "]"},
        {"five boxes", "[" + one + "," + one + "," + one + "," + one + "," + one + "]"},
        {"a fraction", four(replaced("\"x\":0", "\"x\":0.5"))},
        {"an exponent", four(replaced("\"x\":0", "\"x\":1e3"))},
        {"ten digits", four(replaced("\"x\":0", "\"x\":1000000000"))},
        {"a leading zero", four(replaced("\"x\":0", "\"x\":01"))},
        {"a number as a string", four(replaced("\"x\":0", "\"x\":\"0\""))},
        {"a flag as a number", four(replaced("\"enabled\":true", "\"enabled\":1"))},
        {"members in another order", four(replaced("\"x\":0,\"y\":0", "\"y\":0,\"x\":0"))},
        {"a member missing", four(replaced(",\"size\":400", ""))},
        {"a member more", four(replaced("}", ",\"label\":\"a\"}"))},
        {"a nested crop", four(replaced("\"cropTop\":0,\"cropRight\":0,\"cropBottom\":0,\"cropLeft\":0",
                                        "\"crop\":{\"top\":0,\"right\":0,\"bottom\":0,\"left\":0}"))},
        {"space between tokens", four(replaced("\"x\":0", "\"x\": 0"))},
        {"text after the array", four(one) + " "},
        {"cut short", four(one).substr(0, 200)},
        {"empty", ""},
    };
    for (const Case& c : cases) EXPECT_FALSE(readWrittenLayout(c.text)) << c.name;
}

}  // namespace
}  // namespace orvane::records
