// A recall written down as a macro, at 1080p59.94 from firmware 8.0:
//   Build/B/L   the time to build the ops of a 10 s macro with B moving boxes, L = 1 with a
//               moving border; counters give its ops and bytes per second of animation.
// Each box moves x, y and size across the canvas over the whole transition.

#include <benchmark/benchmark.h>

#include "core/switcher/RecallMacro.h"

namespace {

using namespace orvane;
using geometry::SuperSourceBox;

constexpr double kDurationMs = 10000;

switcher::MacroLayout layout(bool far, bool border) {
    switcher::MacroLayout l;
    for (int i = 0; i < 4; ++i) {
        const int side = far ? 1 : -1;
        l.boxes[std::size_t(i)] = SuperSourceBox{i, true, i + 1, side * (i % 2 ? 1200 : -1200), side * (i < 2 ? 600 : -600),
                                                 far ? 300 : 600, 0, 0, 0, 0};
    }
    if (border) {
        geometry::SuperSourceBorder b;
        b.enabled = true;
        b.outerWidth = far ? 1200 : 100;
        b.hue = far ? 2000 : 100;
        l.look.border = b;
    }
    return l;
}

void Build(benchmark::State& state) {
    const int moving = int(state.range(0));
    const bool border = state.range(1) != 0;
    const switcher::MacroLayout start = layout(false, border);
    switcher::MacroLayout target = layout(true, border);
    for (int i = moving; i < 4; ++i) target.boxes[std::size_t(i)] = start.boxes[std::size_t(i)];
    motion::MotionSettings motion;
    motion.masterDurationMs = kDurationMs;
    const switcher::RecallMacroOptions options{{60000, 1001}, switcher::Generation::From8, 0, 1};
    std::size_t ops = 0;
    for (auto _ : state) {
        auto macro = switcher::recallMacro(start, target, motion, options);
        benchmark::DoNotOptimize(macro);
        ops = macro->ops.size();
    }
    const auto macro = switcher::recallMacro(start, target, motion, options);
    const std::size_t bytes = switcher::encodeMacro(switcher::Generation::From8, macro->ops).size();
    const double seconds = kDurationMs / 1000;
    state.counters["ops/s"] = double(ops) / seconds;
    state.counters["bytes/s"] = double(bytes) / seconds;
    state.counters["bytes"] = double(bytes);
}

}  // namespace

BENCHMARK(Build)->ArgsProduct({{1, 2, 4}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
