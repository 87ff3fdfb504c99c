/*
 * Keeps presets in a plain vector whose order is the library order. Changes made directly, and the
 * commit of a replacement, first ask failing(), so an injected failure leaves the vector as it
 * was. Replacements gather their rows apart and touch the vector only on commit, while snapshots
 * own a copy.
 */
#include "daemon/store/PresetStorage.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace orvane::daemon {

// Counts down one per attempted change: with failAfter at 2, two calls pass and bring it to 0, and
// from then on each call fails. Unset, it never fails.
bool MemoryPresetStorage::failing() {
    if (!failAfter) return false;
    if (*failAfter <= 0) return true;
    --*failAfter;
    return false;
}

Result<std::optional<std::string>> MemoryPresetStorage::text(const std::string& id) {
    for (const StoredPreset& p : presets) {
        if (p.id == id) return std::optional<std::string>(p.text);
    }
    return std::optional<std::string>();
}

Result<void> MemoryPresetStorage::insertFirst(const StoredPreset& preset) {
    if (failing()) return Error{"Storage failure (injected)"};
    presets.insert(presets.begin(), preset);
    return {};
}

// An id that no row has is not an error here: nothing changes and the call succeeds.
Result<void> MemoryPresetStorage::update(const StoredPreset& preset) {
    if (failing()) return Error{"Storage failure (injected)"};
    for (StoredPreset& p : presets) {
        if (p.id == preset.id) p.text = preset.text;
    }
    return {};
}

Result<void> MemoryPresetStorage::remove(const std::string& id) {
    if (failing()) return Error{"Storage failure (injected)"};
    std::erase_if(presets, [&](const StoredPreset& p) { return p.id == id; });
    return {};
}

namespace {

class MemoryReplacement final : public StorageReplacement {
public:
    MemoryReplacement(MemoryPresetStorage& storage, std::vector<std::string> keep)
        : storage_(storage), keep_(std::move(keep)) {}

    Result<void> add(StoredPreset preset) override {
        added_.push_back(std::move(preset));
        return {};
    }

    // Counts as a single change however many rows were added. Kept rows move to the front in their
    // old order: with a, b, c stored, b kept and x, y added, the result is b, x, y.
    Result<void> commit() override {
        if (storage_.failing()) return Error{"Storage failure (injected)"};
        std::erase_if(storage_.presets, [&](const StoredPreset& p) {
            return std::find(keep_.begin(), keep_.end(), p.id) == keep_.end();
        });
        storage_.presets.insert(storage_.presets.end(), added_.begin(), added_.end());
        return {};
    }

private:
    MemoryPresetStorage& storage_;
    std::vector<std::string> keep_;
    std::vector<StoredPreset> added_;
};

class MemorySnapshot final : public StorageSnapshot {
public:
    explicit MemorySnapshot(std::vector<StoredPreset> rows) : rows_(std::move(rows)) {}

    // Moves each row out, so a row can be read once. At the end next_ stays put, and further calls
    // keep returning nothing.
    Result<std::optional<StoredPreset>> next() override {
        if (next_ == rows_.size()) return std::optional<StoredPreset>();
        return std::optional<StoredPreset>(std::move(rows_[next_++]));
    }

private:
    std::vector<StoredPreset> rows_;
    std::size_t next_ = 0;
};

}  // namespace

Result<std::unique_ptr<StorageSnapshot>> MemoryPresetStorage::snapshot() {
    return std::unique_ptr<StorageSnapshot>(std::make_unique<MemorySnapshot>(presets));
}

Result<std::unique_ptr<StorageReplacement>> MemoryPresetStorage::beginReplace(const std::vector<std::string>& keep) {
    return std::unique_ptr<StorageReplacement>(std::make_unique<MemoryReplacement>(*this, keep));
}

}  // namespace orvane::daemon
