// The preset library at 10,000 presets. BM_ListAnswerToPanelDrawn: from the daemon's list
// answer (its JSON text) to the panel drawn: parse, rows made, the list model reset, the
// row controls opened and everything painted; one UI-thread block, so its time is also the
// longest stall. BM_ScrollOnePage: one page of the list scrolled and drawn, rows opening and
// closing their controls. Reported: median, p99 and max wall time per pass in milliseconds.
// Before the benchmarks, the resident memory the loaded library adds is printed (after the
// answer's parse tree is gone) together with the peak during the load.
// Run with QT_QPA_PLATFORM=offscreen.

#include "core/editor/EditorModel.h"
#include "editor/link/DaemonLink.h"
#include "editor/platform/QtServices.h"
#include "editor/ui/Theme.h"
#include "editor/presets/PresetListView.h"
#include "editor/presets/PresetPanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using orvane::link::Json;
constexpr int kPresets = 10000;

// The list answer as the daemon sends it: a summary per preset with its four boxes.
std::string listAnswer() {
    Json list = Json::array();
    for (int i = 0; i < kPresets; ++i) {
        Json boxes = Json::array();
        for (int b = 0; b < 4; ++b)
            boxes.push_back({{"id", b}, {"enabled", b != 2}, {"source", b + 1}, {"x", -1200 + 600 * b + i % 100},
                             {"y", 300 - 200 * b}, {"size", 300 + 20 * b}, {"cropTop", 0}, {"cropRight", 500 * b},
                             {"cropBottom", 0}, {"cropLeft", 0}});
        list.push_back({{"id", "3f1c2a9e-5b7d-4e21-9c0a-" + std::to_string(100000000000LL + i)},
                        {"name", "Layout " + std::to_string(i)},
                        {"createdAt", "2025-01-31T14:03:27.512Z"},
                        {"source", {{"mode", "mock"}, {"productIdentifier", "Mock ATEM"}, {"apiVersion", nullptr}}},
                        {"boxes", std::move(boxes)}});
    }
    return list.dump();
}

// Resident and peak resident set, in MB.
std::pair<double, double> residentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    double rss = 0, hwm = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:")) rss = line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
            if (line.startsWith("VmHWM:")) hwm = line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
        }
    }
    return {rss, hwm};
}

struct Window {
    Window() {
        settingsDir.setAutoRemove(true);
        qputenv("XDG_CONFIG_HOME", settingsDir.path().toUtf8());
        auto* layout = new QVBoxLayout(&window);
        panel = new orvane::ui::library::PresetPanel(model, link, services.services(), {}, &window);
        layout->addWidget(panel);
        window.resize(315, 900);
        window.show();
        QApplication::processEvents();
    }

    // The answer read into the panel and the window drawn.
    void load(const std::string& answer) {
        link.setPresetList(Json::parse(answer));
        QApplication::processEvents();
        window.repaint();
    }

    QTemporaryDir settingsDir;
    orvane::platform::QtServices services;
    orvane::presets::EditorModel model;
    // Nothing listens here: the panel's reads and writes are not measured.
    orvane::link::DaemonLink link{services.services(), QStringLiteral("http://127.0.0.1:9")};
    QWidget window;
    orvane::ui::library::PresetPanel* panel;
};

void report(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["max_ms"] = ms.back();
}

void BM_ListAnswerToPanelDrawn(benchmark::State& state) {
    const std::string answer = listAnswer();
    Window w;
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        w.load(answer);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        w.link.presetList().replaceAll(std::vector<orvane::records::SummaryRow>{});
        QApplication::processEvents();
        state.ResumeTiming();
    }
    report(state, ms);
}
BENCHMARK(BM_ListAnswerToPanelDrawn)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ScrollOnePage(benchmark::State& state) {
    Window w;
    w.load(listAnswer());
    QScrollBar* bar = w.panel->listView()->verticalScrollBar();
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
        QApplication::processEvents();
        w.window.repaint();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    report(state, ms);
}
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMillisecond)->Iterations(2000);

void printMemory() {
    const std::string answer = listAnswer();
    Window w;
    // Peak resident restarts from here, so the peak below is the load's own.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly)) clearRefs.write("5");
    clearRefs.close();
    const auto before = residentMb();
    w.load(answer);
    const auto after = residentMb();
    std::printf("library of %d presets: resident memory added %.1f MB (peak during the load +%.1f MB)\n", kPresets,
                after.first - before.first, after.second - before.first);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    orvane::ui::applyTheme(app);
    printMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
