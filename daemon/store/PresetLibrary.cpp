/*
 * Serves presets from an in-memory list of entries, with full texts fetched from storage on
 * request. byId_ points into that list and summaries_ caches the joined summaries, so whatever
 * changes the list must update the first and reset the second. A single change builds its entry,
 * writes to storage and only then touches memory. A whole replacement gathers its entries in a
 * LibraryReplacement and swaps them in through rebuild, with replacing_ locking out other changes
 * until then.
 */
#include "daemon/store/PresetLibrary.h"

#include <utility>

#include "core/base/JsonReaders.h"
#include "core/base/JsonWriters.h"
#include "core/records/PresetSummary.h"
#include "core/records/StoredLayout.h"
#include "daemon/store/RecordText.h"

namespace orvane::daemon {

std::string compactText(const Json& json) {
    return jsonText(json);
}

std::optional<SuperSourceBoxes> layoutOf(const Json& record) {
    const auto ss = record.find("superSource");
    if (ss == record.end()) return std::nullopt;
    return layoutOfSuperSource(*ss);
}

// A failed read becomes nothing rather than an error, so a preset with an odd layout still gets
// its place in the library, only without boxes.
std::optional<SuperSourceBoxes> layoutOfSuperSource(const Json& superSource) {
    auto layout = records::readStoredLayout(superSource);
    if (!layout) return std::nullopt;
    return layoutInSwitcherRange(layout.value());
}

SuperSourceBoxes layoutInSwitcherRange(SuperSourceBoxes boxes) {
    for (SuperSourceBox& box : boxes) box = geometry::inSwitcherRange(box);
    return boxes;
}

PresetLibrary::PresetLibrary(PresetStorage& storage) : storage_(storage) {}

// Needs a string id in the record: at and get throw when it is missing or of another type. load
// makes sure of this by writing the row's key into the record first.
LibraryEntry PresetLibrary::entryOf(const Json& record) {
    LibraryEntry entry;
    entry.id = record.at("id").get<std::string>();
    entry.summaryText = compactText(records::summarizePreset(record));
    entry.boxes = layoutOf(record);
    return entry;
}

// byId_ can hold list iterators because a std::list keeps them valid while other entries come and
// go; a vector would not. The id is read from the list after the move, as the source entry has
// been emptied by then.
void PresetLibrary::rebuild(std::vector<LibraryEntry> entries) {
    entries_.clear();
    byId_.clear();
    for (LibraryEntry& entry : entries) {
        entries_.push_back(std::move(entry));
        byId_.emplace(entries_.back().id, std::prev(entries_.end()));
    }
    summaries_.reset();
}

Result<void> PresetLibrary::load() {
    auto stored = storage_.loadAll();
    if (!stored) return Error{stored.error()};
    std::vector<LibraryEntry> entries;
    entries.reserve(stored->size());
    std::vector<std::string> setAside;
    for (StoredPreset& preset : stored.value()) {
        // A row as this program writes it reads in one pass; any other is parsed.
        if (auto read = readRecordText(preset.text, kMaxJsonDepth); read && read->entry.id == preset.id) {
            // The text is held in memory only where it differs from the row, since text() would
            // otherwise return the row as it stands in storage.
            if (read->text != preset.text) read->entry.loadedText = std::move(read->text);
            entries.push_back(std::move(read->entry));
            continue;
        }
        auto parsed = parseJson(preset.text);
        if (!parsed || !parsed->is_object()) {
            // One damaged row must not take the whole library away; the row stays for repair.
            setAside.push_back(preset.id);
            continue;
        }
        Json record = std::move(parsed).value();
        record["id"] = preset.id;  // the key the row is stored under is the truth
        LibraryEntry entry = entryOf(record);
        if (std::string text = compactText(record); text != preset.text) entry.loadedText = std::move(text);
        entries.push_back(std::move(entry));
    }
    rebuild(std::move(entries));
    setAside_ = std::move(setAside);
    warning_.clear();
    if (setAside_.size() == 1) warning_ = "1 stored preset could not be read and is kept aside";
    if (setAside_.size() > 1) {
        warning_ = std::to_string(setAside_.size()) + " stored presets could not be read and are kept aside";
    }
    return {};
}

// The entry must belong to the library as it is now: without a loadedText its id is looked up in
// storage, and a row that has gone is an error rather than an empty result.
Result<std::string> PresetLibrary::text(const LibraryEntry& entry) const {
    if (entry.loadedText) return *entry.loadedText;
    auto stored = storage_.text(entry.id);
    if (!stored) return Error{stored.error()};
    if (!stored.value()) return Error{"Library storage failed: the preset " + entry.id + " is missing from it"};
    return std::move(*stored.value());
}

Result<LibrarySnapshot> PresetLibrary::snapshot() const {
    auto rows = storage_.snapshot();
    if (!rows) return Error{rows.error()};
    // Taken in the same turn as the rows: nothing changes the library in between.
    LibrarySnapshot snapshot(std::move(rows).value());
    // Storage hands out the damaged rows too, so the snapshot needs its own copy of their ids to
    // skip them, even if the library changes later.
    snapshot.setAside_.insert(setAside_.begin(), setAside_.end());
    snapshot.expected_ = entries_.size();
    for (const LibraryEntry& entry : entries_) {
        if (entry.loadedText) snapshot.loaded_.emplace(entry.id, *entry.loadedText);
    }
    return snapshot;
}

// Compares the count only at the end. With 5 rows, 1 of them set aside, 4 are expected: the fifth
// call returns nothing. Had storage lost one, the fourth call would fail after three good records,
// so a reader must not take what it has as complete before the end is reached.
Result<std::optional<std::string>> LibrarySnapshot::next() {
    for (;;) {
        auto row = rows_->next();
        if (!row) return Error{row.error()};
        if (!row.value()) {
            if (served_ == expected_) return std::optional<std::string>();
            return Error{"Library storage failed: it holds " + std::to_string(served_) +
                         " presets where the library holds " + std::to_string(expected_)};
        }
        StoredPreset& preset = *row.value();
        if (setAside_.contains(preset.id)) continue;
        ++served_;
        if (const auto loaded = loaded_.find(preset.id); loaded != loaded_.end()) return std::optional<std::string>(loaded->second);
        return std::optional<std::string>(std::move(preset.text));
    }
}

const LibraryEntry* PresetLibrary::find(const std::string& id) const {
    const auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : &*it->second;
}

std::vector<std::string> PresetLibrary::ids() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const LibraryEntry& entry : entries_) out.push_back(entry.id);
    return out;
}

// Built on first use after a change. An empty library gives "[]", and a comma is added only once
// something follows the bracket. The reference holds until the next change resets the cache.
const std::string& PresetLibrary::summariesText() {
    if (!summaries_) {
        std::string text = "[";
        for (const LibraryEntry& entry : entries_) {
            if (text.size() > 1) text += ',';
            text += entry.summaryText;
        }
        text += ']';
        summaries_ = std::move(text);
    }
    return *summaries_;
}

Result<void> PresetLibrary::addFirst(const Json& record) {
    if (replacing_) return Error{kLibraryBeingReplaced};
    LibraryEntry entry = entryOf(record);
    if (auto stored = storage_.insertFirst({entry.id, compactText(record)}); !stored) return stored;
    entries_.push_front(std::move(entry));
    byId_[entries_.front().id] = entries_.begin();
    summaries_.reset();
    return {};
}

// Assigning over the entry keeps its place in the order and its iterator in byId_ valid. It also
// drops any loadedText, which is right because the row has just been rewritten from this record.
Result<void> PresetLibrary::replace(const Json& record) {
    if (replacing_) return Error{kLibraryBeingReplaced};
    const auto it = byId_.find(record.at("id").get<std::string>());
    if (it == byId_.end()) return Error{"Preset not found"};
    LibraryEntry entry = entryOf(record);
    if (auto stored = storage_.update({entry.id, compactText(record)}); !stored) return stored;
    *it->second = std::move(entry);
    summaries_.reset();
    return {};
}

Result<void> PresetLibrary::remove(const std::string& id) {
    if (replacing_) return Error{kLibraryBeingReplaced};
    const auto it = byId_.find(id);
    if (it == byId_.end()) return Error{"Preset not found"};
    if (auto stored = storage_.remove(id); !stored) return stored;
    // The list entry goes first, because its iterator is read from the map node that the next line
    // destroys.
    entries_.erase(it->second);
    byId_.erase(it);
    summaries_.reset();
    return {};
}

Result<LibraryReplacement> PresetLibrary::beginReplace() {
    if (replacing_) return Error{kLibraryBeingReplaced};
    // The ids set aside are passed as rows to keep; without them a replacement would delete the
    // damaged rows. replacing_ is set only after storage agrees, so a refusal does not lock the
    // library.
    auto storage = storage_.beginReplace(setAside_);
    if (!storage) return Error{storage.error()};
    replacing_ = true;
    return LibraryReplacement(*this, std::move(storage).value());
}

// Nulling the source's library_ keeps its destructor from clearing replacing_ while the
// replacement lives on in the new object.
LibraryReplacement::LibraryReplacement(LibraryReplacement&& other) noexcept
    : library_(std::exchange(other.library_, nullptr)),
      storage_(std::move(other.storage_)),
      entries_(std::move(other.entries_)) {}

LibraryReplacement::~LibraryReplacement() {
    // Dropped unstored: the storage's own replacement rolls back as it goes.
    if (library_ != nullptr) library_->replacing_ = false;
}

Result<void> LibraryReplacement::add(const Json& record) {
    LibraryEntry entry = PresetLibrary::entryOf(record);
    if (auto stored = storage_->add({entry.id, compactText(record)}); !stored) return stored;
    entries_.push_back(std::move(entry));
    return {};
}

Result<void> LibraryReplacement::add(RecordText record) {
    // The id is copied, not moved, since the entry that owns it is still to be stored in entries_.
    if (auto stored = storage_->add({record.entry.id, std::move(record.text)}); !stored) return stored;
    entries_.push_back(std::move(record.entry));
    return {};
}

// On failure library_ stays set, so the library goes on refusing changes until this object is
// destroyed. On success it is nulled last, which leaves the destructor nothing to undo.
Result<void> LibraryReplacement::commit() {
    if (auto stored = storage_->commit(); !stored) return stored;
    library_->replacing_ = false;
    library_->rebuild(std::move(entries_));
    library_ = nullptr;
    return {};
}

// Returns copies of the ids, so a caller may change or remove those presets while going through
// the result.
std::vector<std::string> PresetLibrary::idsWhere(const std::function<bool(const LibraryEntry&)>& test) const {
    std::vector<std::string> ids;
    for (const LibraryEntry& entry : entries_) {
        if (test(entry)) ids.push_back(entry.id);
    }
    return ids;
}

}  // namespace orvane::daemon
