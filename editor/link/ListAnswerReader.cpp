#include "editor/link/ListAnswerReader.h"

#include "core/base/Utf8.h"
#include "core/motion/MotionSettings.h"
#include "editor/link/DaemonRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>

namespace orvane::link {

namespace {

using Rows = std::vector<records::SummaryRow>;

// Builds one JSON value from the parser's events; the value is done when depth is back at 0.
class ValueBuilder {
public:
    void start(Json& root) {
        root_ = &root;
        open_.clear();
    }
    bool done() const { return open_.empty(); }

    void key(const Json::string_t& k) { key_ = k; }
    void value(Json v) { place(std::move(v)); }
    void open(Json::value_t kind) {
        if (open_.empty() && kind == Json::value_t::object && root_->is_object()) {
            root_->clear();  // the root keeps its room from one box to the next
            open_.push_back(root_);
            return;
        }
        open_.push_back(place(Json(kind)));
    }
    void close() { open_.pop_back(); }

private:
    Json* place(Json v) {
        // Room for a box's ten members at once, so growing never copies the ones in place.
        if (v.is_object()) v.get_ref<Json::object_t&>().reserve(10);
        if (open_.empty()) {
            *root_ = std::move(v);
            return root_;
        }
        Json& into = *open_.back();
        if (into.is_array()) {
            into.push_back(std::move(v));
            return &into.back();
        }
        Json& slot = into[key_];  // a repeated member: the last one counts, as in a full read
        slot = std::move(v);
        return &slot;
    }

    Json* root_ = nullptr;
    std::vector<Json*> open_;
    Json::string_t key_;
};

// Takes the parser's events for one list and reads each entry straight into its row: the
// texts as they come, the source record and each box built alone and read as the tree
// readers read them (isListedSummary, readSummaryRow), then dropped.
class ListReader {
public:
    Rows rows;
    bool notArray = false;

    bool null() { return value(nullptr); }
    bool boolean(bool v) { return value(v); }
    bool number_integer(Json::number_integer_t v) { return value(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return value(v); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return value(v); }
    bool string(Json::string_t& v) {
        if (at_ == At::Member && (member_ == Member::Id || member_ == Member::Name || member_ == Member::CreatedAt)) {
            text(&v);
            return true;
        }
        return value(v);
    }
    bool binary(Json::binary_t& v) { return value(Json::binary(v)); }
    bool key(Json::string_t& k) {
        if (at_ == At::Entry) {
            member_ = memberNamed(k);
            at_ = At::Member;
        } else if (at_ == At::Build) {
            builder_.key(k);
        }
        return true;
    }
    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    enum class At { Start, List, Entry, Member, Boxes, Build, Skip };
    enum class Member { Id, Name, CreatedAt, Source, Boxes, Other };

    static Member memberNamed(std::string_view k) {
        if (k == "id") return Member::Id;
        if (k == "name") return Member::Name;
        if (k == "createdAt") return Member::CreatedAt;
        if (k == "source") return Member::Source;
        if (k == "boxes") return Member::Boxes;
        return Member::Other;
    }

    // A member's text, or null when the member is some other value.
    void text(Json::string_t* v) {
        switch (member_) {
            case Member::Id:
                hasId_ = v != nullptr;
                row_.id = v ? std::move(*v) : std::string();
                break;
            case Member::Name:
                row_.name = v ? std::move(*v) : std::string();
                break;
            default:
                row_.createdAt = v ? std::move(*v) : std::string();
                break;
        }
        at_ = At::Entry;
    }

    bool value(Json v) {
        switch (at_) {
            case At::Start:
                return refuse();
            case At::List:
                return true;  // a bare value in the list: an entry that cannot be listed
            case At::Member:
                if (member_ == Member::Id || member_ == Member::Name || member_ == Member::CreatedAt) {
                    text(nullptr);
                } else {
                    if (member_ == Member::Source) row_.source = compactJson(v);
                    if (member_ == Member::Boxes) clearBoxes();
                    at_ = At::Entry;
                }
                return true;
            case At::Boxes:
                scratch_ = std::move(v);
                takeBox();
                return true;
            case At::Build:
                builder_.value(std::move(v));
                if (builder_.done()) built();
                return true;
            default:
                return true;
        }
    }

    bool open(Json::value_t kind) {
        switch (at_) {
            case At::Start:
                if (kind != Json::value_t::array) return refuse();
                at_ = At::List;
                return true;
            case At::List:
                if (kind == Json::value_t::object) {
                    row_ = {};
                    hasId_ = false;
                    at_ = At::Entry;
                } else {
                    skipFrom(At::List);
                }
                return true;
            case At::Member:
                if (member_ == Member::Boxes) clearBoxes();
                if (member_ == Member::Boxes && kind == Json::value_t::array) {
                    at_ = At::Boxes;
                } else if (member_ == Member::Source || member_ == Member::Boxes) {
                    buildFrom(At::Entry, kind);
                } else {
                    if (member_ != Member::Other) text(nullptr);
                    skipFrom(At::Entry);
                }
                return true;
            case At::Boxes:
                buildFrom(At::Boxes, kind);
                return true;
            case At::Build:
                builder_.open(kind);
                return true;
            case At::Skip:
                ++skipDepth_;
                return true;
            default:
                return true;
        }
    }

    bool close() {
        switch (at_) {
            case At::Entry:
                if (hasId_) rows.push_back(std::move(row_));
                at_ = At::List;
                return true;
            case At::Boxes:
                at_ = At::Entry;
                return true;
            case At::Build:
                builder_.close();
                if (builder_.done()) built();
                return true;
            case At::Skip:
                if (--skipDepth_ == 0) at_ = after_;
                return true;
            default:
                return true;  // the list itself
        }
    }

    void skipFrom(At back) {
        after_ = back;
        skipDepth_ = 1;
        at_ = At::Skip;
    }

    void buildFrom(At back, Json::value_t kind) {
        after_ = back;
        builder_.start(scratch_);
        builder_.open(kind);
        at_ = At::Build;
    }

    // A source record or a box is complete in the scratch value.
    void built() {
        at_ = after_;
        if (at_ == At::Boxes) takeBox();
        else if (member_ == Member::Source) row_.source = compactJson(scratch_);
    }

    // A repeated boxes member: the last one counts.
    void clearBoxes() {
        std::fill(std::begin(row_.boxes), std::end(row_.boxes), geometry::SuperSourceBox{});
        row_.boxCount = 0;
    }

    // Up to four boxes, those that read as boxes; the rest are left out of the picture.
    void takeBox() {
        if (row_.boxCount == records::SummaryRow::kMaxBoxes) return;
        if (auto box = motion::readSuperSourceBox(scratch_, "summary box"))
            row_.boxes[row_.boxCount++] = *box;
    }

    bool refuse() {
        notArray = true;
        return false;
    }

    At at_ = At::Start;
    At after_ = At::Start;
    Member member_ = Member::Other;
    int skipDepth_ = 0;
    records::SummaryRow row_;
    bool hasId_ = false;
    Json scratch_;
    ValueBuilder builder_;
};


// The usual answer read straight from its text, without the parser's events: texts are taken
// as they stand, a box's plain members go into one reused value, and a source record that
// repeats the last one's text reuses its compact form. At the first thing it cannot be sure
// to read exactly as the full parser would (an escape in a text, a number out of range, a box
// member that is itself a record), it gives up and the full reader reads the whole answer.
class QuickListReader {
public:
    explicit QuickListReader(std::string_view text) : text_(text) {}

    std::optional<Rows> read() {
        space();
        if (!take('[')) return std::nullopt;
        space();
        if (!take(']')) {
            do {
                space();
                if (!entry()) return std::nullopt;
                space();
            } while (take(','));
            if (!take(']')) return std::nullopt;
        }
        space();
        if (at_ != text_.size()) return std::nullopt;
        return std::move(rows_);
    }
    // Whether every entry read was a summary that can be listed.
    bool onlySummaries() const { return onlySummaries_; }

private:
    // Deeper than this and the full reader decides.
    static constexpr int kMaxDepth = 64;

    bool more() const { return at_ < text_.size(); }
    char peek() const { return more() ? text_[at_] : '\0'; }
    bool take(char c) {
        if (peek() != c) return false;
        ++at_;
        return true;
    }
    void space() {
        while (more() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) ++at_;
    }
    bool word(std::string_view w) {
        if (text_.substr(at_, w.size()) != w) return false;
        at_ += w.size();
        return true;
    }

    // One well-formed UTF-8 sequence starting at a byte of 0x80 or more.
    bool utf8() {
        const std::size_t length = utf8SequenceLength(text_, at_);
        at_ += length;
        return length != 0;
    }

    // A text without escapes, as it stands between its quotes.
    std::optional<std::string_view> plainText() {
        if (!take('"')) return std::nullopt;
        const std::size_t start = at_;
        while (more()) {
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') return text_.substr(start, at_++ - start);
            if (c == '\\' || c < 0x20) return std::nullopt;
            if (c < 0x80) ++at_;
            else if (!utf8()) return std::nullopt;
        }
        return std::nullopt;
    }

    void digits() {
        while (more() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    }

    // A number as the full parser stores it: a whole number without sign unsigned, with a
    // sign signed, anything else a double.
    std::optional<Json> number() {
        const std::size_t start = at_;
        const bool negative = take('-');
        if (peek() == '0') ++at_;
        else if (peek() >= '1' && peek() <= '9') digits();
        else return std::nullopt;
        bool whole = true;
        if (take('.')) {
            whole = false;
            if (!(peek() >= '0' && peek() <= '9')) return std::nullopt;
            digits();
        }
        if (peek() == 'e' || peek() == 'E') {
            whole = false;
            ++at_;
            if (peek() == '+' || peek() == '-') ++at_;
            if (!(peek() >= '0' && peek() <= '9')) return std::nullopt;
            digits();
        }
        const std::string_view token = text_.substr(start, at_ - start);
        if (whole) {
            std::uint64_t magnitude = 0;
            for (char c : token.substr(negative ? 1 : 0)) {
                const auto digit = std::uint64_t(c - '0');
                if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
                magnitude = magnitude * 10 + digit;
            }
            if (!negative) return Json(Json::number_unsigned_t(magnitude));
            if (magnitude > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
            return Json(-Json::number_integer_t(magnitude));
        }
        const std::string copy(token);
        char* end = nullptr;
        const double value = std::strtod(copy.c_str(), &end);
        if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
        return Json(value);
    }

    // A value that holds no other: a text, number, true, false or null.
    std::optional<Json> scalar() {
        switch (peek()) {
            case '"': {
                const auto text = plainText();
                if (!text) return std::nullopt;
                return Json(std::string(*text));
            }
            case 't': return word("true") ? std::optional<Json>(Json(true)) : std::nullopt;
            case 'f': return word("false") ? std::optional<Json>(Json(false)) : std::nullopt;
            case 'n': return word("null") ? std::optional<Json>(Json(nullptr)) : std::nullopt;
            default: return number();
        }
    }

    // Steps over any value, checking its form.
    bool skip(int depth = 0) {
        const char open = peek();
        if (open != '[' && open != '{') return scalar().has_value();
        if (depth == kMaxDepth) return false;
        ++at_;
        const char close = open == '[' ? ']' : '}';
        space();
        if (take(close)) return true;
        do {
            space();
            if (open == '{') {
                if (!plainText()) return false;
                space();
                if (!take(':')) return false;
                space();
            }
            if (!skip(depth + 1)) return false;
            space();
        } while (take(','));
        return take(close);
    }

    // The value at the reading point, read whole by the full parser.
    std::optional<Json> whole() {
        const std::size_t start = at_;
        if (!skip(1)) return std::nullopt;
        return parseJson(text_.substr(start, at_ - start));
    }

    // The members of a record whose '{' has been taken, up to and with its '}': value reads
    // the value of each member named key.
    template <typename ReadValue>
    bool members(ReadValue value) {
        space();
        if (take('}')) return true;
        do {
            space();
            const auto key = plainText();
            if (!key) return false;
            space();
            if (!take(':')) return false;
            space();
            if (!value(*key)) return false;
            space();
        } while (take(','));
        return take('}');
    }

    bool entry() {
        if (peek() != '{') {
            onlySummaries_ = false;
            return skip();
        }
        ++at_;
        records::SummaryRow row;
        bool hasId = false, hasBoxes = false, hasSuperSource = false;
        if (!members([&](std::string_view key) {
                hasBoxes = hasBoxes || key == "boxes";
                hasSuperSource = hasSuperSource || key == "superSource";
                return member(key, row, hasId);
            }))
            return false;
        if (!hasId || !hasBoxes || hasSuperSource) onlySummaries_ = false;
        if (hasId) rows_.push_back(std::move(row));
        return true;
    }

    // A member's text, or empty and not there when the member is some other value.
    bool text(std::string& into, bool& present) {
        if (peek() == '"') {
            const auto value = plainText();
            if (!value) return false;
            into.assign(*value);
            present = true;
            return true;
        }
        into.clear();
        present = false;
        return skip(1);
    }

    bool member(std::string_view key, records::SummaryRow& row, bool& hasId) {
        bool present = false;
        if (key == "id") return text(row.id, hasId);
        if (key == "name") return text(row.name, present);
        if (key == "createdAt") return text(row.createdAt, present);
        if (key == "source") return source(row);
        if (key == "boxes") return boxes(row);
        return skip(1);
    }

    bool source(records::SummaryRow& row) {
        const std::size_t start = at_;
        if (!skip(1)) return false;
        const std::string_view raw = text_.substr(start, at_ - start);
        if (raw != lastSourceText_) {
            const std::optional<Json> value = parseJson(raw);
            if (!value) return false;
            lastSourceText_ = raw;
            lastSource_ = compactJson(*value);
        }
        row.source = lastSource_;
        return true;
    }

    bool boxes(records::SummaryRow& row) {
        std::fill(std::begin(row.boxes), std::end(row.boxes), geometry::SuperSourceBox{});
        row.boxCount = 0;
        if (peek() != '[') return skip(1);
        ++at_;
        space();
        if (take(']')) return true;
        do {
            space();
            if (!box(row)) return false;
            space();
        } while (take(','));
        return take(']');
    }

    // One box: a record of plain members read into the reused value, anything else whole.
    bool box(records::SummaryRow& row) {
        const std::size_t start = at_;
        if (!flatBox()) {
            at_ = start;
            std::optional<Json> value = whole();
            if (!value) return false;
            box_ = std::move(*value);
        }
        if (row.boxCount == records::SummaryRow::kMaxBoxes) return true;
        if (auto read = motion::readSuperSourceBox(box_, "summary box")) row.boxes[row.boxCount++] = *read;
        return true;
    }

    bool flatBox() {
        if (!take('{')) return false;
        if (!box_.is_object()) box_ = Json::object();
        box_.get_ref<Json::object_t&>().clear();
        return members([this](std::string_view key) {
            std::optional<Json> value = scalar();
            if (!value) return false;
            key_.assign(key);
            box_[key_] = std::move(*value);  // a repeated member: the last one counts
            return true;
        });
    }

    std::string_view text_;
    std::size_t at_ = 0;
    Rows rows_;
    Json box_;
    std::string key_;
    std::string_view lastSourceText_;
    std::string lastSource_;
    bool onlySummaries_ = true;
};

}  // namespace

std::optional<Result<Rows>> readListAnswer(std::string_view body, bool* onlySummaries) {
    if (onlySummaries) *onlySummaries = false;
    QuickListReader quick(body);
    if (std::optional<Rows> rows = quick.read()) {
        if (onlySummaries) *onlySummaries = quick.onlySummaries();
        return Result<Rows>{std::move(*rows)};
    }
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
