#include "editor/link/ListAnswerReader.h"

#include "core/motion/MotionSettings.h"
#include "editor/link/DaemonRecords.h"

#include <algorithm>
#include <iterator>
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
                hasName_ = v != nullptr;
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
                    hasId_ = hasName_ = false;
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
                if (hasId_ && hasName_) rows.push_back(std::move(row_));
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
    bool hasName_ = false;
    Json scratch_;
    ValueBuilder builder_;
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
