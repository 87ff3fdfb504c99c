/*
 * Cuts arriving bytes into lines and gathers the lines into events. feed collects an unfinished
 * line and passes each complete one to takeLine, which adds to the pending name and data until a
 * blank line emits them. Whatever is incomplete stays in the members between calls, so chunks must
 * be fed in order.
 */
#include "editor/link/EventStreamParser.h"

namespace orvane::link {

Result<std::vector<StreamEvent>> EventStreamParser::feed(std::string_view chunk) {
    std::vector<StreamEvent> done;
    while (!chunk.empty()) {
        if (afterCr_) {
            afterCr_ = false;
            if (chunk.front() == '\n') {
                chunk.remove_prefix(1);
                continue;
            }
        }
        const std::size_t end = chunk.find_first_of("\r\n");
        line_ += chunk.substr(0, end);
        // Line and gathered data count together, so many short data lines reach the limit just as
        // one long line does.
        if (line_.size() + data_.size() > kMaxEventBytes)
            return Error{"An event of the daemon's stream is larger than " + std::to_string(kMaxEventBytes) + " bytes"};
        if (end == std::string_view::npos) break;
        afterCr_ = chunk[end] == '\r';
        chunk.remove_prefix(end + 1);
        takeLine(line_, done);
        line_.clear();
    }
    return done;
}

void EventStreamParser::takeLine(std::string_view line, std::vector<StreamEvent>& done) {
    if (line.empty()) {
        // Without a data line nothing is emitted, and a name given alone is forgotten.
        if (hasData_) done.push_back({name_.empty() ? std::string("message") : name_, data_});
        name_.clear();
        data_.clear();
        hasData_ = false;
        return;
    }
    if (line.front() == ':') return;
    const std::size_t colon = line.find(':');
    const std::string_view field = line.substr(0, colon);
    std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
    if (value.starts_with(' ')) value.remove_prefix(1);
    if (field == "event") {
        name_ = value;
    } else if (field == "data") {
        if (hasData_) data_ += '\n';
        data_ += value;
        hasData_ = true;
    }
    // id and retry are not used: the daemon sends a fresh snapshot on every connect.
}

}  // namespace orvane::link
