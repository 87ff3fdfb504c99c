// Costs of a show of 10,000 full presets (four boxes, motion for every box), each reported
// with its median over repetitions, in milliseconds:
//   writeShow            the document text from the settings and the presets
//   readShow             the text parsed and checked
//   save to disk         writeShow and the atomic write (temporary file, sync, rename)
// The text's size is reported as the counter "bytes".

#include "bench/show/FullPresets.h"
#include "core/base/AtomicFile.h"
#include "core/show/Show.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using orvane::bench::fullPresets;
using orvane::show::readShow;
using orvane::show::writeShow;

void BM_WriteShow(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = writeShow({50, "192.168.1.100"}, fullPresets());
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_ReadShow(benchmark::State& state) {
    const std::string text = writeShow({50, "192.168.1.100"}, fullPresets());
    for (auto _ : state) {
        auto show = readShow(text);
        if (!show) state.SkipWithError(show.error().c_str());
        benchmark::DoNotOptimize(show);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}

// The open's read: the file's text checked and its presets copied out compact.
void BM_ReadShowToLoad(benchmark::State& state) {
    const std::string text = writeShow({50, "192.168.1.100"}, fullPresets());
    for (auto _ : state) {
        auto show = orvane::show::readShowToLoad(text);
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
        auto saved = orvane::writeFileAtomically(path, writeShow({50, "192.168.1.100"}, fullPresets()));
        if (!saved) state.SkipWithError(saved.error().c_str());
    }
    std::filesystem::remove_all(folder);
}

constexpr int kRepetitions = 7;

BENCHMARK(BM_WriteShow)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadShow)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadShowToLoad)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveShowToDisk)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
