#include "editor/link/ListAnswerReader.h"

#include "editor/link/DaemonRecords.h"

#include <algorithm>
#include <array>

namespace orvane::link {

namespace {

using Rows = std::vector<records::SummaryRow>;

// The entry members a row is read from; the rest of an entry is passed over unbuilt.
constexpr std::array<std::string_view, 5> kRowMembers = {"id", "name", "createdAt", "source", "boxes"};

// Takes the parser's events for one list: each entry is built as a small record of the
// members above, made a row the moment it closes, and dropped.
class ListReader {
public:
    Rows rows;
    bool notArray = false;

    bool null() { return value(nullptr); }
    bool boolean(bool v) { return value(v); }
    bool number_integer(Json::number_integer_t v) { return value(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return value(v); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return value(v); }
    bool string(Json::string_t& v) { return value(v); }
    bool binary(Json::binary_t& v) { return value(Json::binary(v)); }
    bool key(Json::string_t& k) {
        key_ = k;
        return true;
    }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    bool value(Json v) {
        if (!inList_) return refuse();
        if (!open_.empty()) add(std::move(v));
        // A bare value in the list is an entry that cannot be listed: nothing to keep.
        return true;
    }

    bool open(Json container) {
        if (!inList_) {
            if (!container.is_array()) return refuse();
            inList_ = true;
            return true;
        }
        if (!open_.empty()) {
            open_.push_back(add(std::move(container)));
        } else if (container.is_object()) {
            entry_.clear();
            open_.push_back(&entry_);
        } else {
            open_.push_back(nullptr);  // an array entry: not listed, read past
        }
        return true;
    }

    bool close() {
        if (open_.empty()) return true;  // the list itself
        const Json* closed = open_.back();
        open_.pop_back();
        if (closed == &entry_ && isListedSummary(entry_))
            if (auto row = records::readSummaryRow(entry_)) rows.push_back(std::move(row).value());
        return true;
    }

    // Puts v into the innermost open container; where it went, or null when it is passed over.
    Json* add(Json v) {
        Json* into = open_.back();
        if (!into) return nullptr;
        if (into->is_array()) {
            into->push_back(std::move(v));
            return &into->back();
        }
        if (into == &entry_ && std::find(kRowMembers.begin(), kRowMembers.end(), key_) == kRowMembers.end())
            return nullptr;
        // Room for a box's ten members at once, so growing never copies the ones in place.
        if (v.is_object()) v.get_ref<Json::object_t&>().reserve(10);
        Json& slot = (*into)[key_];  // a repeated member: the last one counts, as in a full read
        slot = std::move(v);
        return &slot;
    }

    bool refuse() {
        notArray = true;
        return false;
    }

    bool inList_ = false;
    Json entry_ = Json::object();
    // The containers open inside the current entry, outermost first; null for one passed over.
    std::vector<Json*> open_;
    std::string key_;
};

}  // namespace

std::optional<Result<Rows>> readListAnswer(std::string_view body) {
    ListReader reader;
    if (Json::sax_parse(body.begin(), body.end(), &reader)) return Result<Rows>{std::move(reader.rows)};
    if (!reader.notArray) return std::nullopt;
    // Not a list: the full read says what stands there, or that the text is not JSON at all.
    const std::optional<Json> whole = parseJson(body);
    if (!whole) return std::nullopt;
    const Result<void> checked = checkSummaries(*whole);
    return checked ? Result<Rows>{Rows{}} : Result<Rows>{Error{checked.error()}};
}

}  // namespace orvane::link
