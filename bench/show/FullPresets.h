/*
 * Builds the benchmark library in memory: a generator turns an index into one complete preset as
 * ordered JSON, and an accessor runs it for each index from 0 to 9999 and keeps the results. Only
 * the id and the name depend on the index, so the presets are alike in shape and the data is the
 * same on every run.
 */
#pragma once

// The library the show figures use: 10,000 full presets (four boxes, motion for every box).

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace orvane::bench {

inline constexpr int kShowPresets = 10000;

inline nlohmann::ordered_json fullPreset(int n) {
    using Json = nlohmann::ordered_json;
    Json boxes = Json::array();
    Json motion = Json::array();
    for (int i = 0; i < 4; ++i) {
        // With i from 0 to 3, x runs -800, -267, 266, 799 and y runs 450, 150, -150, -450. Only
        // the first two boxes are enabled.
        const Json box = {{"id", i}, {"enabled", i < 2}, {"source", i + 1}, {"x", -800 + 533 * i},
                          {"y", 450 - 300 * i}, {"size", 500}, {"cropTop", 0}, {"cropRight", 1000},
                          {"cropBottom", 0}, {"cropLeft", 16000}};
        boxes.push_back(box);
        motion.push_back({{"entry", box}, {"live", box}, {"exit", box}, {"delayMs", 250 * i},
                          {"durationMs", 500}, {"easing", "ease-in-out-cubic"},
                          {"sourceTransition", "cut-midpoint"}, {"cutPoint", 0.5},
                          {"entryBehavior", "nearest-edge"}, {"exitBehavior", "nearest-edge"},
                          {"entryScaleFromZero", false}, {"exitScaleToZero", false},
                          {"cropAspect", {{"width", 21.33}, {"height", 9}, {"linked", false}}}});
    }
    // Starting from 100000000000 keeps the last group of the id at twelve digits: n = 42 gives
    // 100000000042.
    return {{"schemaVersion", 1},
            {"id", "3f6c2a1e-0000-4000-8000-" + std::to_string(100000000000 + n)},
            {"name", "Preset " + std::to_string(n)},
            {"createdAt", "2025-01-31T14:03:27.512Z"},
            {"updatedAt", "2025-01-31T14:03:27.512Z"},
            {"source", {{"mode", "mock"}, {"productIdentifier", "Offline editor"}, {"apiVersion", nullptr}}},
            {"widescreenGridSubdivisions", 12},
            {"squareGridSubdivisions", 8},
            {"squareGrid", false},
            {"superSource", {{"id", 0}, {"boxes", boxes}}},
            {"motion", {{"masterDurationMs", 1000}, {"boxes", motion}}}};
}

// The first call builds the whole list and later calls return the same one, so the reference stays
// valid until the program ends.
inline const std::vector<nlohmann::ordered_json>& fullPresets() {
    static const std::vector<nlohmann::ordered_json> all = [] {
        std::vector<nlohmann::ordered_json> out;
        out.reserve(kShowPresets);
        for (int n = 0; n < kShowPresets; ++n) out.push_back(fullPreset(n));
        return out;
    }();
    return all;
}

}  // namespace orvane::bench
