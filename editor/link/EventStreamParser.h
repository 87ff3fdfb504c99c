#pragma once

// Reads the daemon's event stream as it arrives: bytes in whatever pieces the network
// hands over, complete events out. Lines end in LF, CRLF or CR; a blank line ends an
// event; a line starting with ':' is a comment; several data lines join with LF.

#include "core/base/Result.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::link {

struct StreamEvent {
    std::string name;  // "message" when the event named none
    std::string data;
    friend bool operator==(const StreamEvent&, const StreamEvent&) = default;
};

class EventStreamParser {
public:
    // An event (or a line) larger than this is no event the daemon sends: the stream is
    // given up rather than held in memory.
    static constexpr std::size_t kMaxEventBytes = 1024 * 1024;

    // The events that `chunk` completes, in order. After an error the parser must be reset.
    Result<std::vector<StreamEvent>> feed(std::string_view chunk);
    // Forgets everything read so far, for a new connection.
    void reset() { *this = EventStreamParser{}; }

private:
    void takeLine(std::string_view line, std::vector<StreamEvent>& done);

    std::string line_;
    std::string name_;
    std::string data_;
    bool hasData_ = false;
    // A CR ended the last line: an LF at the start of the next chunk belongs to it.
    bool afterCr_ = false;
};

}  // namespace orvane::link
