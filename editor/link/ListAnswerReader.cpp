#include "editor/link/ListAnswerReader.h"

#include "core/motion/MotionSettings.h"
#include "editor/link/DaemonRecords.h"

#include <algorithm>
#include <future>
#include <iterator>
#include <string_view>
#include <thread>

namespace orvane::link {

namespace {

using Rows = std::vector<records::SummaryRow>;

// Smaller answers are read in one go: starting threads would cost more than it saves.
constexpr std::size_t kSplitFrom = std::size_t(1) << 20;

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

// One read through the text, on this thread.
std::optional<Result<Rows>> readWhole(std::string_view body) {
    ListReader reader;
    if (Json::sax_parse(body.begin(), body.end(), &reader)) return Result<Rows>{std::move(reader.rows)};
    if (!reader.notArray) return std::nullopt;
    // Not a list: the full read says what stands there, or that the text is not JSON at all.
    const std::optional<Json> whole = parseJson(body);
    if (!whole) return std::nullopt;
    const Result<void> checked = checkSummaries(*whole);
    return checked ? Result<Rows>{Rows{}} : Result<Rows>{Error{checked.error()}};
}

// A run of entries read as a list of its own.
std::optional<Result<Rows>> readRun(std::string_view run) {
    std::string list;
    list.reserve(run.size() + 2);
    list += '[';
    list += run;
    list += ']';
    return readWhole(list);
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The text as "[" run "," run ... "]" with blanks around, cut at commas between entries
// into up to `parts` runs of about equal length; nothing when it is not of that form.
// When every run reads as a list, the text is exactly the list of all their entries, so
// the cuts need only follow strings and brackets, not check the text.
std::vector<std::string_view> entryRuns(std::string_view body, int parts) {
    std::size_t open = 0;
    while (open < body.size() && blank(body[open])) ++open;
    std::size_t close = body.size();
    while (close > open && blank(body[close - 1])) --close;
    if (close - open < 2 || body[open] != '[' || body[close - 1] != ']') return {};
    --close;

    std::vector<std::string_view> runs;
    const std::size_t step = (close - open) / std::size_t(parts);
    std::size_t runStart = open + 1;
    int depth = 0;
    bool inString = false;
    for (std::size_t i = runStart; i < close && int(runs.size()) + 1 < parts; ++i) {
        const char c = body[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            if (--depth < 0) return {};
        } else if (c == ',' && depth == 0 && i - runStart >= step) {
            runs.push_back(body.substr(runStart, i - runStart));
            runStart = i + 1;
        }
    }
    runs.push_back(body.substr(runStart, close - runStart));
    // A blank run reads as an empty list, but between two commas it is not JSON.
    for (std::string_view run : runs)
        if (std::all_of(run.begin(), run.end(), blank)) return {};
    return runs;
}

}  // namespace

std::optional<Result<Rows>> readListAnswer(std::string_view body) {
    const unsigned cores = std::thread::hardware_concurrency();
    return readListAnswer(body, body.size() < kSplitFrom ? 1 : int(std::clamp(cores, 1u, 4u)));
}

std::optional<Result<Rows>> readListAnswer(std::string_view body, int parts) {
    const std::vector<std::string_view> runs = parts > 1 ? entryRuns(body, parts) : std::vector<std::string_view>{};
    if (runs.size() < 2) return readWhole(body);
    std::vector<std::future<std::optional<Result<Rows>>>> others;
    for (std::size_t i = 1; i < runs.size(); ++i) others.push_back(std::async(std::launch::async, readRun, runs[i]));
    std::optional<Result<Rows>> first = readRun(runs[0]);
    bool read = first && first->ok();
    Rows rows = read ? std::move(*first).value() : Rows{};
    for (auto& other : others) {
        std::optional<Result<Rows>> part = other.get();
        read = read && part && part->ok();
        if (!read) continue;
        Rows more = std::move(*part).value();
        rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    // A part that does not read means the text is not a list after all: the whole read says how.
    if (!read) return readWhole(body);
    return Result<Rows>{std::move(rows)};
}

}  // namespace orvane::link
