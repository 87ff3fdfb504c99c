// CPU time of one preview frame with four boxes moving at once, as the median and the 99th
// percentile over many frames spread across the whole transition:
//   step         the poses computed and the canvas items (boxes, labels) placed
//   step+paint   the same, then the whole scene drawn into a 960 x 540 image
// Each frame's time is the thread's CPU time around it. Run with QT_QPA_PLATFORM=offscreen.

#include "core/editor/PresetRecords.h"
#include "editor/ui/canvas/CanvasPreview.h"
#include "editor/ui/canvas/CanvasView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

namespace {

using namespace orvane;
using geometry::BoxPose;

class BenchClock final : public platform::Clock {
public:
    qint64 monotonicMs() const override { return nowMs; }
    QString isoUtcNow() const override { return {}; }
    QString localTimeText(const QString&) const override { return {}; }
    qint64 nowMs = 0;
};

double threadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Every box moves: across the canvas, with a change of size and crop, one with Hide cut.
void fourMovingBoxes(presets::EditorModel& model) {
    auto& s = model.editableState();
    s.poses[0] = BoxPose{true, 1, 800, -450, 300, {}};
    s.poses[1] = BoxPose{true, 2, -800, -450, 600, {0, 2000, 0, 1000}};
    s.poses[2] = BoxPose{true, 5, 800, 450, 400, {}};
    s.poses[3] = BoxPose{true, 4, -800, 450, 450, {3000, 0, 0, 0}};
    s.sourceTransitions[2] = "hide-cut";
    s.transitionEasings = {"ease-in-out-quadratic", "ease-in-out-cubic", "ease-in-out-quintic", "linear"};
    s.transitionStarts = {0, 0.1, 0.2, 0};
    s.transitionEnds = {1, 0.9, 1, 0.8};
    model.commitEdit();
}

link::SwitcherState onAir() {
    presets::PerBox<BoxPose> poses{BoxPose{true, 1, -800, 450, 500, {}}, BoxPose{true, 2, 800, 450, 500, {}},
                                   BoxPose{true, 3, -800, -450, 500, {}}, BoxPose{true, 4, 800, -450, 500, {}}};
    link::SwitcherState state;
    state.superSources.push_back({0, presets::superSourceBlock(poses)["boxes"]});
    return state;
}

void previewFrames(benchmark::State& state, bool paint) {
    presets::EditorModel model;
    fourMovingBoxes(model);
    canvas::CanvasView view(model);
    view.resize(960, 540);
    view.show();
    BenchClock clock;
    const link::SwitcherState switcher = onAir();
    std::function<void()> pending;
    canvas::CanvasPreview preview(
        view, model, clock, [&]() -> QCoro::Task<Result<link::SwitcherState>> { co_return switcher; },
        [](const QString&) {});
    preview.setFrameRequest([&](std::function<void()> step) { pending = std::move(step); });
    QImage image(960, 540, QImage::Format_ARGB32_Premultiplied);

    std::vector<double> samples;
    for (auto _ : state) {
        if (!pending) {
            clock.nowMs = 0;
            preview.startPreview();
        }
        // 1 ms apart: every frame of the 1150 ms preview lands somewhere new.
        clock.nowMs += 1;
        const double begin = threadCpuUs();
        std::exchange(pending, {})();
        if (paint) {
            QPainter painter(&image);
            view.scene()->render(&painter);
        }
        samples.push_back(threadCpuUs() - begin);
    }
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) { return samples[std::min(samples.size() - 1, std::size_t(q * double(samples.size())))]; };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = samples.back();
}

void BM_PreviewFrameStep(benchmark::State& state) { previewFrames(state, false); }
void BM_PreviewFrameStepAndPaint(benchmark::State& state) { previewFrames(state, true); }

BENCHMARK(BM_PreviewFrameStep)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewFrameStepAndPaint)->Iterations(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
