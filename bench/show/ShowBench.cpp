// Costs of a show of 10,000 full presets (four boxes, motion for every box), each reported
// with its median over repetitions, in milliseconds:
//   writeShow            the document text from the settings and the presets
//   readShow             the text parsed and checked
//   save to disk         writeShow and the atomic write (temporary file, sync, rename)
// The text's size is reported as the counter "bytes".

#include "core/base/AtomicFile.h"
#include "core/show/Show.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using orvane::show::readShow;
using orvane::show::writeShow;

constexpr int kPresets = 10000;

Json fullPreset(int n) {
    Json boxes = Json::array();
    Json motion = Json::array();
    for (int i = 0; i < 4; ++i) {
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

const std::vector<Json>& presets() {
    static const std::vector<Json> all = [] {
        std::vector<Json> out;
        out.reserve(kPresets);
        for (int n = 0; n < kPresets; ++n) out.push_back(fullPreset(n));
        return out;
    }();
    return all;
}

void BM_WriteShow(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = writeShow({50, "192.168.1.100"}, presets());
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_ReadShow(benchmark::State& state) {
    const std::string text = writeShow({50, "192.168.1.100"}, presets());
    for (auto _ : state) {
        auto show = readShow(text);
        if (!show) state.SkipWithError(show.error().c_str());
        benchmark::DoNotOptimize(show);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_SaveShowToDisk(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "orvane-show-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    const std::filesystem::path path = std::filesystem::path(folder) / "bench.orvane";
    for (auto _ : state) {
        auto saved = orvane::writeFileAtomically(path, writeShow({50, "192.168.1.100"}, presets()));
        if (!saved) state.SkipWithError(saved.error().c_str());
    }
    std::filesystem::remove_all(folder);
}

constexpr int kRepetitions = 7;

BENCHMARK(BM_WriteShow)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadShow)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveShowToDisk)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
