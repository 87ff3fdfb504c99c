/*
 * Feeds text in the server-sent events format to the parser in chosen pieces and compares the
 * events that come out. The parser keeps unfinished lines and events between calls, and a feed
 * returns the events it completed or an error. The table therefore runs every case twice, in its
 * own pieces and byte by byte, and both must give the same events. The second test covers the size
 * bound and the return to a fresh state.
 */
#include "editor/link/EventStreamParser.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvane::link {
namespace {

using Events = std::vector<StreamEvent>;

Events feedAll(const std::vector<std::string>& chunks) {
    // One parser serves all chunks, since what it remembers across a cut is the thing under test.
    EventStreamParser parser;
    Events events;
    for (const std::string& chunk : chunks) {
        auto done = parser.feed(chunk);
        EXPECT_TRUE(done.ok()) << done.error();
        if (!done) return events;
        events.insert(events.end(), done->begin(), done->end());
    }
    return events;
}

TEST(EventStreamParser, ReadsEventsHoweverTheStreamIsCut) {
    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        Events expected;
    };
    const std::vector<Case> cases = {
        {"one event", {"event: status\ndata: {\"a\":1}\n\n"}, {{"status", "{\"a\":1}"}}},
        {"events in order", {"event: boxes\ndata: 1\n\nevent: companion\ndata: 2\n\n"},
         {{"boxes", "1"}, {"companion", "2"}}},
        {"cut inside a name and a value", {"eve", "nt: recall-sta", "rted\ndata: {\"pres", "etId\":null}\n", "\n"},
         {{"recall-started", "{\"presetId\":null}"}}},
        {"not yet ended by a blank line", {"event: status\ndata: x\n"}, {}},
        {"CRLF line ends", {"event: status\r\ndata: x\r\n\r\n"}, {{"status", "x"}}},
        {"CR line ends", {"event: status\rdata: x\r\r"}, {{"status", "x"}}},
        // A CR at a chunk's end and the LF after it are one line end, not a blank line
        // that would end the event before its data.
        {"CRLF cut between CR and LF", {"event: boxes\r", "\ndata: x\r", "\n\r", "\n"}, {{"boxes", "x"}}},
        {"comments are skipped", {": keep-alive\n\n", "event: status\n: note\ndata: x\n\n"}, {{"status", "x"}}},
        {"data lines join with LF", {"event: status\ndata: one\ndata:two\ndata\n\n"}, {{"status", "one\ntwo\n"}}},
        {"only the first blank after the colon goes", {"data:  two\n\n"}, {{"message", " two"}}},
        {"an event without data is dropped", {"event: status\n\ndata: x\n\n"}, {{"message", "x"}}},
        {"unknown fields and ids are skipped", {"id: 7\nretry: 10\nevent: status\nfoo: bar\ndata: x\n\n"},
         {{"status", "x"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(feedAll(c.chunks), c.expected) << c.name;
        // The same bytes one at a time give the same events.
        std::vector<std::string> bytes;
        for (const std::string& chunk : c.chunks)
            for (char b : chunk) bytes.emplace_back(1, b);
        // This cuts at every possible place, so a CR and its LF also always arrive in separate
        // calls.
        EXPECT_EQ(feedAll(bytes), c.expected) << c.name << ", byte by byte";
    }
}

TEST(EventStreamParser, RefusesAnEventLargerThanTheBoundAndStartsAfreshAfterAReset) {
    EventStreamParser parser;
    ASSERT_TRUE(parser.feed("event: boxes\ndata: ").ok());
    // Half the bound fits, but two halves plus the text around them exceed it. The size must be
    // added up over the lines of an event.
    const std::string large(EventStreamParser::kMaxEventBytes / 2, 'x');
    ASSERT_TRUE(parser.feed(large + "\ndata: ").ok());
    // Only the event as a whole is too large, though no line of it is.
    EXPECT_FALSE(parser.feed(large).ok());

    parser.reset();
    const auto after = parser.feed("event: status\ndata: x\n\n");
    ASSERT_TRUE(after.ok()) << after.error();
    // The event name and data from before the reset must be gone, or they would show up in this
    // event.
    EXPECT_EQ(*after, (Events{{"status", "x"}}));
}

}  // namespace
}  // namespace orvane::link
