#pragma once

// The preset library the editor keeps for itself while the daemon cannot be reached:
// one entry in the persistent key-value store holding a compact JSON array of presets,
// newest first. Every change reads the whole entry, edits the list and writes it back,
// and every record handed in or out is a copy.

#include "editor/link/DaemonRecords.h"
#include "core/base/Result.h"
#include "editor/platform/Services.h"

#include <QString>

namespace orvane::link {

class OfflinePresetStore {
public:
    static constexpr const char* kKey = "orvane.offline-presets";
    // Set while the stored list stands for a whole library (a show opened while the daemon
    // could not be reached) rather than for presets to add to the daemon's.
    static constexpr const char* kReplacesLibraryKey = "orvane.offline-presets-replace-library";

    OfflinePresetStore(platform::KeyValueStore& store, const platform::Clock& clock,
                       platform::UuidSource& uuids);

    // The stored presets in library order; a missing or unreadable entry is an empty list.
    Json presets() const;
    // Summaries of the stored presets, in library order.
    Json summaries() const;
    // The entry's text as stored, empty when there is none: read here, it can be turned
    // into summaries on another thread with summariesIn.
    QString text() const;
    // The summaries of an entry's text, read as presets() and summaries() read it.
    static Json summariesIn(const QString& text);
    // A copy of the first stored preset with that id.
    Result<Json> preset(const QString& id) const;
    // Adds a new preset at the front and answers with a copy of it. Every change fails,
    // leaving the stored list as it was, when the store cannot be written.
    Result<Json> create(const PresetContent& content);
    // Rewrites the first preset with that id in place and answers with a copy of it.
    Result<Json> update(const QString& id, const PresetContent& content);
    // Removes every preset with that id; none is not an error.
    Result<void> remove(const QString& id);
    // Replaces the whole list with the presets given, as they stand; the list then stands
    // for the whole library.
    Result<void> replaceAll(const Json& presets);
    bool replacesLibrary() const;
    // Whether this run of the program made the list stand for a whole library: one left
    // by an earlier run is a decision the operator has not seen for a while.
    bool replacedHere() const { return replacedHere_; }
    // Empties the store once the daemon holds what it kept.
    Result<void> clear();

    const platform::Clock& clock() const { return clock_; }

private:
    Result<void> write(const Json& presets);

    platform::KeyValueStore& store_;
    const platform::Clock& clock_;
    platform::UuidSource& uuids_;
    bool replacedHere_ = false;
};

}  // namespace orvane::link
