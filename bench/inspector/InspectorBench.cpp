// CPU time from a changed inspector field to the inspector and the canvas redrawn: the field's
// change notification, the edit and its history step, both widgets brought up to date, and the
// paint of everything that changed (one pass of the event loop). Each case alternates between
// two values, so every pass is a real change. Reported per field: the median and the 99th
// percentile of the thread's CPU time per change, in microseconds; the "InspectorOnly" cases
// leave the canvas out, to show the inspector's own share.
// Run with QT_QPA_PLATFORM=offscreen.

#include "editor/ui/canvas/CanvasView.h"
#include "editor/ui/inspector/Inspector.h"
#include "editor/widgets/NumberField.h"
#include "editor/widgets/Theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace {

using orvane::presets::EditorModel;
using orvane::ui::NumberField;

double threadCpuMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

struct Window {
    explicit Window(bool withCanvas) {
        auto& poses = model.editableState().poses;
        for (int i = 0; i < 4; ++i) poses[std::size_t(i)].enabled = true;
        poses[0].crop = {1000, 2000, 1000, 2000};
        model.editableState().cropAspectLinked[0] = true;
        model.commitEdit();
        model.selectBox(0);
        auto* layout = new QHBoxLayout(&window);
        inspector = new orvane::ui::inspector::Inspector(model);
        inspector->setFixedWidth(277);
        canvas = new orvane::canvas::CanvasView(model);
        canvas->setFixedSize(960, 540);
        layout->addWidget(inspector);
        layout->addWidget(canvas);
        canvas->setVisible(withCanvas);
        window.show();
        QApplication::processEvents();
    }

    NumberField* field(const char* name) {
        for (auto* f : inspector->findChildren<NumberField*>())
            if (f->accessibleName() == QLatin1String(name)) return f;
        return nullptr;
    }

    EditorModel model;
    QWidget window;
    orvane::ui::inspector::Inspector* inspector;
    orvane::canvas::CanvasView* canvas;
};

void percentiles(benchmark::State& state, std::vector<double>& samples) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}

void changeField(benchmark::State& state, bool withCanvas, const char* name, QString a, QString b) {
    Window w(withCanvas);
    NumberField* field = w.field(name);
    if (!field) {
        state.SkipWithError("no such field");
        return;
    }
    std::vector<double> samples;
    bool flip = false;
    for (auto _ : state) {
        const QString text = (flip = !flip) ? a : b;
        const double start = threadCpuMicroseconds();
        field->setText(text);
        emit field->textEdited(text);
        QApplication::processEvents();
        samples.push_back(threadCpuMicroseconds() - start);
    }
    percentiles(state, samples);
}

const struct {
    const char* name;
    const char* field;
    const char* a;
    const char* b;
} kFields[] = {
    {"LockedLeftCrop", "Left crop value", "3000", "5000"},
    {"Size", "Size value", "400", "450"},
    {"TransitionStart", "Box transition start", "0.1", "0.3"},
    {"PositionX", "X value", "100", "-100"},
};

const bool registered = [] {
    for (const bool withCanvas : {true, false})
        for (const auto& f : kFields)
            benchmark::RegisterBenchmark((std::string(withCanvas ? "BM_" : "BM_InspectorOnly_") + f.name).c_str(),
                                         [withCanvas, f](benchmark::State& state) {
                                             changeField(state, withCanvas, f.field, f.a, f.b);
                                         })
                ->Unit(benchmark::kMicrosecond)
                ->Iterations(2000);
    return true;
}();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    orvane::ui::applyTheme(app);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
