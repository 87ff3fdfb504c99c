#include "daemon/store/PresetStorage.h"

#include <algorithm>

namespace orvane::daemon {

bool MemoryPresetStorage::failing() {
    if (!failAfter) return false;
    if (*failAfter <= 0) return true;
    --*failAfter;
    return false;
}

Result<void> MemoryPresetStorage::insertFirst(const StoredPreset& preset) {
    if (failing()) return Error{"Storage failure (injected)"};
    presets.insert(presets.begin(), preset);
    return {};
}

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

Result<void> MemoryPresetStorage::replaceAll(const std::vector<StoredPreset>& all, const std::vector<std::string>& keep) {
    if (failing()) return Error{"Storage failure (injected)"};
    std::erase_if(presets, [&](const StoredPreset& p) { return std::find(keep.begin(), keep.end(), p.id) == keep.end(); });
    presets.insert(presets.end(), all.begin(), all.end());
    return {};
}

}  // namespace orvane::daemon
