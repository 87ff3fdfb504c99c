// Costs of the canvas's hot paths, each reported with its median over repetitions:
//   refreshCanvas         every object placed from the editor state (controller alone, and
//                         with the view's items updated)
//   pointer move          one mouse move event during a drag: event in, snapped rectangle,
//                         object and labels placed, guides updated
//   recordHistoryStep     a whole-state copy pushed onto the undo stack
//   paint                 the whole scene drawn into a 960 x 540 image (what a frame costs)
// Run with QT_QPA_PLATFORM=offscreen.

#include "editor/ui/canvas/CanvasView.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using orvane::canvas::CanvasController;
using orvane::canvas::CanvasView;
using orvane::geometry::BoxPose;
using orvane::presets::EditorModel;

void fourEnabledBoxes(EditorModel& model) {
    auto& poses = model.editableState().poses;
    poses[0] = BoxPose{true, 1, -800, 450, 500, {}};
    poses[1] = BoxPose{true, 2, 800, 450, 500, {}};
    poses[2] = BoxPose{true, 3, -800, -450, 500, {1000, 2000, 0, 3000}};
    poses[3] = BoxPose{true, 4, 800, -450, 500, {}};
    model.commitEdit();
    model.selectBox(1);
}

void BM_RefreshCanvasController(benchmark::State& state) {
    EditorModel model;
    fourEnabledBoxes(model);
    CanvasController controller(model);
    for (auto _ : state) {
        controller.refreshCanvas();
        benchmark::DoNotOptimize(controller.frame());
    }
}

void BM_RefreshCanvasView(benchmark::State& state) {
    EditorModel model;
    fourEnabledBoxes(model);
    CanvasView view(model);
    view.resize(960, 540);
    view.show();
    // Alternate between two layouts so every pass really moves the items.
    int flip = 0;
    for (auto _ : state) {
        model.editableState().poses[0].x = (flip ^= 1) ? -800 : -790;
        view.refreshCanvas();
    }
    QApplication::processEvents();
}

void sendMouse(QWidget* target, QEvent::Type type, QPointF pos, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void BM_PointerMoveDuringDrag(benchmark::State& state) {
    EditorModel model;
    fourEnabledBoxes(model);
    CanvasView view(model);
    view.resize(960, 540);
    view.show();
    QWidget* viewport = view.viewport();
    // Box 2 is selected; press on its body and start the drag past the threshold.
    sendMouse(viewport, QEvent::MouseButtonPress, {720, 135}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, {700, 150}, Qt::NoButton, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        const double d = (step++ % 64) * 3.0;
        sendMouse(viewport, QEvent::MouseMove, {600 + d, 200 + d / 2}, Qt::NoButton, Qt::LeftButton);
    }
    sendMouse(viewport, QEvent::MouseButtonRelease, {600, 200}, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
}

void BM_RecordHistoryStep(benchmark::State& state) {
    EditorModel model;
    fourEnabledBoxes(model);
    orvane::presets::EditorHistory history(model.state());
    orvane::presets::EditorState current = model.state();
    int pushed = 0;
    for (auto _ : state) {
        current.poses[1].x += 1;
        benchmark::DoNotOptimize(history.recordHistoryStep(current));
        // Keep memory flat over millions of iterations; the reset is not timed.
        if (++pushed == 4096) {
            state.PauseTiming();
            history.resetHistory(current);
            pushed = 0;
            state.ResumeTiming();
        }
    }
}

void BM_RecordHistoryStepUnchanged(benchmark::State& state) {
    EditorModel model;
    fourEnabledBoxes(model);
    orvane::presets::EditorHistory history(model.state());
    const orvane::presets::EditorState current = model.state();
    for (auto _ : state) benchmark::DoNotOptimize(history.recordHistoryStep(current));
}

void BM_PaintScene(benchmark::State& state) {
    EditorModel model;
    fourEnabledBoxes(model);
    CanvasView view(model);
    view.resize(960, 540);
    QImage image(960, 540, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        view.scene()->render(&painter);
    }
}

constexpr int kRepetitions = 9;

BENCHMARK(BM_RefreshCanvasController)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_RefreshCanvasView)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_PointerMoveDuringDrag)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_RecordHistoryStep)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_RecordHistoryStepUnchanged)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_PaintScene)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
