// The show flows at 10,000 full presets against the real daemon (started on a free port
// with a temporary data folder), each reported as the median wall time over repetitions:
//   OpenShow          ShowDocument::openShowText: the text read, the daemon's library
//                     bulk-replaced (stored in SQLite), the settings put, the first preset loaded
//   BulkReplace       only the replacePresets request of the open: sent, stored, answered, read
//   SaveShow          ShowDocument::saveShow: every preset fetched, the show written to a file
//                     in a temporary folder (the save dialog is a stand-in); show_bench's
//                     SaveShowToDisk is the part of it after the fetches

#include "bench/show/FullPresets.h"
#include "core/show/Show.h"
#include "editor/platform/QtServices.h"
#include "editor/show/ShowDocument.h"
#include "tests/editor/link/DaemonProcess.h"
#include "tests/editor/link/TestSupport.h"
#include "tests/editor/platform/FakeServices.h"
#include "tests/editor/show/FakeBridge.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using orvane::link::testing::run;

// One daemon and one editor side for every benchmark.
struct Flow {
    Flow() {
        if (!daemon.start()) return;
        link = std::make_unique<orvane::link::DaemonLink>(services, daemon.address());
        document = std::make_unique<orvane::show::ShowDocument>(model, *link, services, &bridge,
                                                                [this](const QString& m) { error = m; });
    }
    ~Flow() {
        document.reset();
        link.reset();
    }

    orvane::link::testing::DaemonProcess daemon;
    orvane::platform::fakes::FakeServices fakes;
    orvane::platform::DiskTextFiles disk;
    orvane::platform::Services services{fakes.keyValueStore, fakes.clock,     fakes.uuids,     disk,
                                        fakes.fileDialogs,   fakes.downloads, fakes.urlOpener, fakes.manifestFetcher,
                                        fakes.clipboard};
    orvane::show::testing::FakeBridge bridge;
    orvane::presets::EditorModel model;
    std::unique_ptr<orvane::link::DaemonLink> link;
    std::unique_ptr<orvane::show::ShowDocument> document;
    QString error;
    QTemporaryDir folder;
};

Flow* flow = nullptr;

const QString& showText() {
    static const QString text =
        QString::fromStdString(orvane::show::writeShow({50, "192.168.1.100"}, orvane::bench::fullPresets()));
    return text;
}

bool failed(benchmark::State& state, bool ok) {
    if (ok && flow->error.isEmpty()) return false;
    state.SkipWithError(ok ? flow->error.toStdString().c_str() : "the flow gave false");
    return true;
}

void BM_OpenShow(benchmark::State& state) {
    for (auto _ : state)
        if (failed(state, run(flow->document->openShowText(showText())))) return;
    state.counters["presets"] = static_cast<double>(flow->link->presetList().size());
}

void BM_BulkReplace(benchmark::State& state) {
    const orvane::link::Json presets(orvane::bench::fullPresets());
    for (auto _ : state) {
        const auto summaries = run(flow->link->client().replacePresets(presets));
        if (!summaries) return state.SkipWithError(summaries.error().c_str());
    }
}

void BM_SaveShow(benchmark::State& state) {
    const QString path = flow->folder.filePath(QStringLiteral("bench.orvane"));
    // The library to save, when the open figures have not put it in place.
    if (flow->link->presetList().size() != orvane::bench::kShowPresets &&
        failed(state, run(flow->document->openShowText(showText()))))
        return;
    for (auto _ : state) {
        flow->fakes.fileDialogs.answers.push_back(path);
        if (failed(state, run(flow->document->saveShow()))) return;
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
}

constexpr int kRepetitions = 5;

BENCHMARK(BM_OpenShow)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_BulkReplace)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SaveShow)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Flow shared;
    if (!shared.document) {
        std::fprintf(stderr, "the daemon did not start\n");
        return 1;
    }
    flow = &shared;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
