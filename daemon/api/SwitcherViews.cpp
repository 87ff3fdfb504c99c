/*
 * Builds the JSON bodies that describe the switcher, working only from the link, status and
 * library passed in and keeping nothing between calls. statusBody takes its on-air block ready
 * made, while onAirBlock and companionBody read the link themselves and first check that it is
 * connected. The JSON type is the ordered one, so members appear in the order they are assigned
 * here.
 */
#include "daemon/api/SwitcherViews.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "daemon/api/PresetRecords.h"
#include "daemon/switcher/OnAir.h"

namespace orvane::daemon {

using Json = nlohmann::ordered_json;

Json statusBody(const SwitcherStatus& status, const std::string& libraryWarning, const Json& onAir,
                const std::string& updatedAt) {
    Json body;
    body["mode"] = status.mode;
    body["connection"] = connectionText(status.connection);
    if (!status.productIdentifier.empty()) body["productIdentifier"] = status.productIdentifier;
    if (!libraryWarning.empty()) body["libraryWarning"] = libraryWarning;
    body["onAir"] = onAir;
    body["updatedAt"] = updatedAt;
    return body;
}

Json onAirBlock(const SwitcherLink& link) {
    const SwitcherTally tally = link.connected() ? link.tally() : SwitcherTally{};
    Json mixEffects = Json::array();
    for (std::size_t i = 0; i < tally.mixEffects.size(); ++i) {
        Json me;
        // The id is the position in the tally, so the first mix effect is 0.
        me["id"] = static_cast<int>(i);
        me["program"] = tally.mixEffects[i].program;
        me["preview"] = tally.mixEffects[i].preview;
        mixEffects.push_back(std::move(me));
    }
    std::vector<int> program;
    std::vector<int> preview;
    // A source with both tallies goes into both lists: 5 on program and preview with 2 on program
    // gives program [2, 5] and preview [5].
    for (const switcher::SourceTally& source : tally.bySource) {
        if (source.program) program.push_back(source.source);
        if (source.preview) preview.push_back(source.source);
    }
    std::sort(program.begin(), program.end());
    std::sort(preview.begin(), preview.end());
    Json superSources = Json::array();
    for (const SuperSourceOnAir& where : superSourcesOnAir(link)) {
        Json item;
        item["id"] = where.id;
        item["onProgram"] = where.onProgram;
        item["onPreview"] = where.onPreview;
        item["inputs"] = where.inputs;
        superSources.push_back(std::move(item));
    }
    Json block;
    block["mixEffects"] = std::move(mixEffects);
    block["tally"]["program"] = program;
    block["tally"]["preview"] = preview;
    block["superSources"] = std::move(superSources);
    return block;
}

nlohmann::ordered_json companionBody(const SwitcherLink& link, const PresetLibrary& library,
                                     const RecalledOn& recalledOn) {
    // Made an array up front, so that with no connection or no match the answer holds [] and not
    // null.
    nlohmann::ordered_json ids = nlohmann::ordered_json::array();
    if (link.connected()) {
        // Boxes are read once per SuperSource, before the library is scanned, so every preset is
        // compared with the same reading.
        std::vector<std::pair<int, SuperSourceBoxes>> shown;
        for (const int id : link.superSourceIds()) {
            if (const auto boxes = link.superSourceBoxes(id)) shown.emplace_back(id, *boxes);
        }
        const auto onAir = [&](const LibraryEntry& entry) {
            if (!entry.boxes) return false;
            for (const auto& [superSource, boxes] : shown) {
                if (*entry.boxes != boxes) continue;
                // Equal boxes are not enough for a recalled preset: last recalled on 1, it is
                // passed over when only 0 shows its layout. The loop goes on, since a later
                // SuperSource may still match.
                const auto recalled = recalledOn.find(entry.id);
                if (recalled == recalledOn.end() || recalled->second == superSource) return true;
            }
            return false;
        };
        for (const std::string& id : library.idsWhere(onAir)) ids.push_back(id);
    }
    nlohmann::ordered_json body;
    body["verifiedPresetIds"] = std::move(ids);
    return body;
}

nlohmann::ordered_json boxesEvent(int superSourceId, const SuperSourceBoxes& boxes) {
    Json block = superSourceBlock(boxes);
    block["id"] = superSourceId;
    block["superSourceId"] = superSourceId;
    return block;
}

}  // namespace orvane::daemon
