#pragma once

// The preset library as the handlers see it: the records in library order, kept in
// memory in front of the storage, which every change reaches (and commits) first.

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "daemon/store/PresetStorage.h"
#include "daemon/switcher/SwitcherLink.h"

namespace orvane::daemon {

using Json = nlohmann::ordered_json;

// The full records stay in storage, read when asked for: a large library is not held twice.
struct LibraryEntry {
    std::string id;
    // The full record as compact JSON, only when its stored row reads otherwise (a row
    // written by hand or by an older program): the library serves the record it loaded.
    std::optional<std::string> loadedText;
    std::string summaryText;  // its summary, compact JSON
    std::optional<SuperSourceBoxes> boxes;  // when its layout reads as boxes 0 to 3
};

// The layout of a record as four boxes by id, or nothing when it does not read as one.
std::optional<SuperSourceBoxes> layoutOf(const Json& record);
// The same of a record's superSource member.
std::optional<SuperSourceBoxes> layoutOfSuperSource(const Json& superSource);
// A stored layout as it is compared with what the switcher shows: brought into range.
SuperSourceBoxes layoutInSwitcherRange(SuperSourceBoxes boxes);

// Compact JSON text; invalid UTF-8 is replaced rather than refused.
std::string compactText(const Json& json);

class PresetLibrary;
struct RecordText;

// Why a change is refused while a replacement is under way.
inline constexpr const char* kLibraryBeingReplaced =
    "The library is being replaced: try again when the replacement has finished";

// A replacement of the whole library, record by record: each goes to storage as it comes,
// inside one transaction, and only a commit puts the new library in place. Dropped
// without commit, storage and library stay as they were. While it lasts, the library
// serves what it held before and refuses every change.
class LibraryReplacement {
public:
    LibraryReplacement(LibraryReplacement&& other) noexcept;
    LibraryReplacement& operator=(LibraryReplacement&&) = delete;
    ~LibraryReplacement();

    // Each record must carry a string id, not one of the rows set aside.
    Result<void> add(const Json& record);
    // A record read from its text, its entry made as add would make it.
    Result<void> add(RecordText record);
    // Once only.
    Result<void> commit();

private:
    friend class PresetLibrary;
    LibraryReplacement(PresetLibrary& library, std::unique_ptr<StorageReplacement> storage)
        : library_(&library), storage_(std::move(storage)) {}

    PresetLibrary* library_;  // null once committed or moved from
    std::unique_ptr<StorageReplacement> storage_;
    std::vector<LibraryEntry> entries_;
};

// The library as it stood when the snapshot was taken, every record in full in library
// order, read record by record while the library goes on changing.
class LibrarySnapshot {
public:
    // The next record's full text, as PresetLibrary::text gives it; nothing past the last.
    // Storage that holds other presets than the library did fails the read.
    Result<std::optional<std::string>> next();

private:
    friend class PresetLibrary;
    explicit LibrarySnapshot(std::unique_ptr<StorageSnapshot> rows) : rows_(std::move(rows)) {}

    std::unique_ptr<StorageSnapshot> rows_;
    std::unordered_set<std::string> setAside_;
    // The records the library serves in place of their stored rows (LibraryEntry::loadedText).
    std::unordered_map<std::string, std::string> loaded_;
    std::size_t expected_ = 0;  // the library's presets when the snapshot was taken
    std::size_t served_ = 0;
};

class PresetLibrary {
public:
    explicit PresetLibrary(PresetStorage& storage);

    // Reads every stored row. A row that is not a readable JSON object is set aside: left
    // in storage as it is, out of the library, and counted in warning(). Only a storage
    // failure is an error.
    Result<void> load();
    // Empty, or the operator's sentence saying how many stored presets were set aside.
    const std::string& warning() const { return warning_; }
    const std::vector<std::string>& setAsideIds() const { return setAside_; }

    std::size_t size() const { return entries_.size(); }
    const LibraryEntry* find(const std::string& id) const;
    // The full record of an entry, compact JSON, as stored.
    Result<std::string> text(const LibraryEntry& entry) const;
    // Every id, in library order.
    std::vector<std::string> ids() const;
    // The JSON array of every summary, in library order.
    const std::string& summariesText();
    // Every record as the library holds it now, to be read while it changes.
    Result<LibrarySnapshot> snapshot() const;

    // Each record must carry a string id, none of them set aside. Storage first; memory
    // only after its commit. The rows set aside stay in storage through every change.
    Result<void> addFirst(const Json& record);
    Result<void> replace(const Json& record);
    Result<void> remove(const std::string& id);
    // One at a time; until it is committed or dropped, every change is refused with
    // kLibraryBeingReplaced.
    Result<LibraryReplacement> beginReplace();
    bool replacing() const { return replacing_; }

    // Ids of the presets that test accepts, in library order.
    std::vector<std::string> idsWhere(const std::function<bool(const LibraryEntry&)>& test) const;

private:
    friend class LibraryReplacement;
    static LibraryEntry entryOf(const Json& record);
    void rebuild(std::vector<LibraryEntry> entries);

    PresetStorage& storage_;
    std::list<LibraryEntry> entries_;
    std::unordered_map<std::string, std::list<LibraryEntry>::iterator> byId_;
    std::optional<std::string> summaries_;
    std::vector<std::string> setAside_;
    std::string warning_;
    bool replacing_ = false;
};

}  // namespace orvane::daemon
