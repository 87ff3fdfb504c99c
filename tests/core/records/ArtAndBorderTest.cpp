/*
 * Pins down how the art and border parts of a superSource block are read from JSON and written
 * back. Looks built in code go out through writeSuperSourceLook and come back through
 * readSuperSourceLook, whose strict flag decides whether a bad member takes its default or ends
 * the read with an error naming the member's path. A part that is absent gives an empty optional
 * in either mode. The last test fixes where the writer puts the two parts in the block and what it
 * leaves alone there.
 */
#include "core/records/ArtAndBorder.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

using Json = nlohmann::ordered_json;
using orvane::geometry::ArtOption;
using orvane::geometry::BorderBevel;
using orvane::geometry::SuperSourceArt;
using orvane::geometry::SuperSourceBorder;
using orvane::geometry::SuperSourceLook;
using namespace orvane::records;

// Every value away from its default, so a member read into the wrong field shows.
SuperSourceArt someArt() { return {3010, 3011, ArtOption::Foreground, false, 250, 700, true}; }
// The values are positional, from enabled and bevel down to lightAltitude at 75. The numbers all
// differ, so two swapped members change the text compared in the first test.
SuperSourceBorder someBorder() {
    return {true, BorderBevel::Out, 450, 120, 30, 40, 50, 60, 3500, 800, 900, 1200, 75};
}

// A null argument leaves its key out of the block instead of storing null, so blockWith(nullptr,
// nullptr) holds just id and boxes.
Json blockWith(const Json& art, const Json& border) {
    Json block = {{"id", 0}, {"boxes", Json::array()}};
    if (!art.is_null()) block["art"] = art;
    if (!border.is_null()) block["border"] = border;
    return block;
}

TEST(SuperSourceLookRecord, WhatIsWrittenReadsBackTheSameBothWays) {
    const SuperSourceLook look{someArt(), someBorder()};
    Json block = {{"id", 0}, {"boxes", Json::array()}};
    writeSuperSourceLook(block, look);
    // One written block has to satisfy both modes. Strict reading refuses a missing member, so
    // passing it shows that the writer left none out.
    for (const bool strict : {false, true}) {
        const auto read = readSuperSourceLook(block, strict);
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(read.value(), look) << "strict " << strict;
    }
    // Comparing the dumped text pins the key names and their order. The round trip above would not
    // notice a renamed key that reader and writer agree on.
    EXPECT_EQ(block["art"].dump(),
              R"({"fillSource":3010,"keySource":3011,"option":"foreground","preMultiplied":false,"clip":250,)"
              R"("gain":700,"invertKey":true})");
    EXPECT_EQ(block["border"].dump(),
              R"({"enabled":true,"bevel":"out","outerWidth":450,"innerWidth":120,"outerSoftness":30,)"
              R"("innerSoftness":40,"bevelSoftness":50,"bevelPosition":60,"hue":3500,"saturation":800,"luma":900,)"
              R"("lightDirection":1200,"lightAltitude":75})");
}

TEST(SuperSourceLookRecord, StoredBlocksReadLeniently) {
    struct Row {
        const char* name;
        Json block;
        SuperSourceLook expected;
    };
    // Expected from the row with wrong types: only clip 400 is usable, while gain "high", option
    // "sideways" and preMultiplied 1 each leave the default standing.
    SuperSourceArt artWithClip;
    artWithClip.clip = 400;
    // Likewise for the border: luma 12.5 is not whole and enabled "yes" is not a bool, so both
    // stay at their defaults beside the stored bevel and hue.
    SuperSourceBorder borderWithBevel;
    borderWithBevel.bevel = BorderBevel::InOut;
    borderWithBevel.hue = 5000;  // kept as stored; only what goes to the switcher is brought into range
    // An expected {} means both optionals are empty. That differs from a part stored as an empty
    // object, which is present and filled with defaults. A number such as 400.0 counts as whole
    // and reads as 400.
    const Row rows[] = {
        {"neither part", {{"boxes", Json::array()}}, {}},
        {"both null", blockWith(nullptr, nullptr), {}},
        {"not objects count as absent", blockWith(3, "wide"), {}},
        {"empty parts take every default", blockWith(Json::object(), Json::object()),
         {SuperSourceArt{}, SuperSourceBorder{}}},
        {"wrong types and unknown choices take the default",
         blockWith({{"clip", 400}, {"gain", "high"}, {"option", "sideways"}, {"preMultiplied", 1}},
                   {{"bevel", "in-out"}, {"hue", 5000}, {"luma", 12.5}, {"enabled", "yes"}}),
         {artWithClip, borderWithBevel}},
        {"whole numbers written with a point", blockWith({{"clip", 400.0}}, nullptr), {artWithClip, std::nullopt}},
        {"a block that is not an object", Json::array(), {}},
    };
    for (const Row& row : rows) {
        const auto read = readSuperSourceLook(row.block);
        ASSERT_TRUE(read) << row.name << ": " << read.error();
        EXPECT_EQ(read.value(), row.expected) << row.name;
    }
}

TEST(SuperSourceLookRecord, StrictReadingNamesTheMemberAtFault) {
    // A complete and valid art; the failing rows are made from it and from the border below by
    // altering one member at a time.
    const Json art = Json::parse(R"({"fillSource":1,"keySource":2,"option":"background","preMultiplied":true,
        "clip":0,"gain":0,"invertKey":false})");
    Json border = Json::parse(R"({"enabled":true,"bevel":"none","outerWidth":0,"innerWidth":0,"outerSoftness":0,
        "innerSoftness":0,"bevelSoftness":0,"bevelPosition":0,"hue":0,"saturation":0,"luma":0,"lightDirection":0,
        "lightAltitude":10})");
    // The unaltered parts must read strictly first, or an error in a row below could come from the
    // base and not from the altered member.
    ASSERT_TRUE(readSuperSourceLook(blockWith(art, border), true));

    // The part is taken by value, so the shared art and border stay whole for the following rows.
    const auto changed = [](Json part, const char* key, const Json& value) {
        part[key] = value;
        return part;
    };
    const auto without = [](Json part, const char* key) {
        part.erase(key);
        return part;
    };
    struct Row {
        Json block;
        const char* error;
    };
    // The border rows that alter a member carry a valid art, so the reading gets as far as the
    // border. A null lightAltitude is reported as missing, not as mistyped; 0 does not pass for
    // false; and "In" is refused because choices are matched with their case.
    const Row rows[] = {
        {blockWith(5, nullptr), "superSource.art must be an object"},
        {blockWith(nullptr, Json::array()), "superSource.border must be an object"},
        {blockWith(without(art, "gain"), nullptr), "superSource.art.gain is missing"},
        {blockWith(changed(art, "fillSource", "3010"), nullptr), "superSource.art.fillSource must be a whole number"},
        {blockWith(changed(art, "clip", 2.5), nullptr), "superSource.art.clip must be a whole number"},
        {blockWith(changed(art, "invertKey", 0), nullptr), "superSource.art.invertKey must be true or false"},
        {blockWith(changed(art, "option", "front"), nullptr),
         R"(superSource.art.option must be one of "background", "foreground")"},
        {blockWith(art, changed(border, "lightAltitude", nullptr)), "superSource.border.lightAltitude is missing"},
        {blockWith(art, changed(border, "hue", "red")), "superSource.border.hue must be a whole number"},
        {blockWith(art, changed(border, "enabled", "on")), "superSource.border.enabled must be true or false"},
        {blockWith(art, changed(border, "bevel", "In")),
         R"(superSource.border.bevel must be one of "none", "in-out", "in", "out")"},
    };
    for (const Row& row : rows) {
        const auto read = readSuperSourceLook(row.block, true);
        ASSERT_FALSE(read) << row.error;
        EXPECT_EQ(read.error(), row.error);
    }
}

TEST(SuperSourceLookRecord, WritingKeepsTheOrderAndWhatItDoesNotKnow) {
    struct Row {
        const char* name;
        const char* before;
        SuperSourceLook look;
        const char* keys;  // the block's members after writing, in order
    };
    // The parts stand directly behind boxes, art before border, wherever they stood before:
    // border, art, id, boxes becomes id, boxes, art, border. Members after boxes, such as note,
    // move behind the parts, and an empty optional takes its key out of the block.
    const Row rows[] = {
        {"added after the boxes", R"({"id":0,"boxes":[],"note":"x"})", {someArt(), someBorder()},
         "id boxes art border note"},
        {"moved back behind the boxes", R"({"border":{},"art":{},"id":0,"boxes":[]})", {someArt(), someBorder()},
         "id boxes art border"},
        {"an absent part is removed", R"({"id":0,"boxes":[],"art":{},"border":{},"note":1})", {std::nullopt, someBorder()},
         "id boxes border note"},
        {"without boxes at the end", R"({"id":0})", {someArt(), std::nullopt}, "id art"},
    };
    for (const Row& row : rows) {
        Json block = Json::parse(row.before);
        writeSuperSourceLook(block, row.look);
        std::string keys;
        for (const auto& [key, value] : block.items()) keys += (keys.empty() ? "" : " ") + key;
        EXPECT_EQ(keys, row.keys) << row.name;
    }

    // Writing merges into a part that is already there: clip 1 is overwritten with 250 while
    // vendorKey and glow survive. The known members move to the front, so fillSource comes first
    // although vendorKey did before, and glow ends up last.
    Json block = Json::parse(R"({"boxes":[],"art":{"vendorKey":7,"clip":1},"border":{"hue":1,"glow":true}})");
    writeSuperSourceLook(block, {someArt(), someBorder()});
    EXPECT_EQ(block["art"]["vendorKey"], 7);
    EXPECT_EQ(block["art"]["clip"], 250);
    EXPECT_EQ(block["art"].items().begin().key(), "fillSource");
    EXPECT_EQ(std::prev(block["border"].end()).key(), "glow");
    EXPECT_EQ(readSuperSourceLook(block).value(), (SuperSourceLook{someArt(), someBorder()}));
}

}  // namespace
