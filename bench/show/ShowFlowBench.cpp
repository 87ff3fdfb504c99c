// The show flows at 10,000 full presets, each reported as the median wall time over
// repetitions, against the real daemon (started on a free port with a temporary data
// folder) and against a stub that answers at once from prepared bodies (the editor's own
// part, the loopback transfer included):
//   OpenShow          the open dialog's answer to the end of ShowDocument::openShowDialog:
//                     the file read, the daemon's library bulk-replaced, the settings put,
//                     the preset list set and the first preset loaded
//   BulkReplace       only the bulk replace request of the open: sent, stored, answered, read
//   SaveShow          ShowDocument::saveShow, the save dialog's answer included: every preset
//                     fetched, the show written to a file in a temporary folder and renamed
//                     into place; show_bench's SaveShowToDisk is the part of it after the fetches

#include "bench/show/FullPresets.h"
#include "core/records/PresetSummary.h"
#include "core/show/Show.h"
#include "editor/link/DaemonRecords.h"
#include "editor/platform/QtServices.h"
#include "editor/show/ShowDocument.h"
#include "tests/editor/link/DaemonProcess.h"
#include "tests/editor/link/StubServer.h"
#include "tests/editor/link/TestSupport.h"
#include "tests/editor/platform/FakeServices.h"
#include "tests/editor/show/FakeBridge.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using orvane::link::testing::run;
using Json = nlohmann::ordered_json;

// One editor side against one daemon (real or stub) for every benchmark of its kind.
struct Flow {
    explicit Flow(const QString& address) {
        link = std::make_unique<orvane::link::DaemonLink>(services, address);
        document = std::make_unique<orvane::show::ShowDocument>(model, *link, services, &bridge,
                                                                [this](const QString& m) { error = m; });
    }
    ~Flow() {
        document.reset();
        link.reset();
    }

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

// The stub's answers, made once: what the real daemon answers for this library.
struct StubAnswers {
    QByteArray summaries;
    QByteArray full;
    QByteArray first;
    QByteArray settings = R"({"frameRateHz":50,"atemHost":"192.168.1.100"})";
};

const StubAnswers& stubAnswers() {
    static const StubAnswers answers = [] {
        StubAnswers made;
        Json summaries = Json::array();
        for (const Json& preset : orvane::bench::fullPresets()) summaries.push_back(orvane::records::summarizePreset(preset));
        made.summaries = QByteArray::fromStdString(orvane::link::compactJson(summaries));
        made.full = QByteArray::fromStdString(
            orvane::link::compactJson(Json{{"presets", Json(orvane::bench::fullPresets())}}));
        made.first = QByteArray::fromStdString(orvane::link::compactJson(orvane::bench::fullPresets().front()));
        return made;
    }();
    return answers;
}

orvane::link::testing::StubResponse stubAnswer(const orvane::link::testing::StubRequest& request) {
    const StubAnswers& answers = stubAnswers();
    if (request.path.endsWith("/settings")) return {200, answers.settings};
    if (request.method == "PUT") return {200, answers.summaries};
    if (request.path.endsWith("?full=true")) return {200, answers.full};
    return {200, answers.first};
}

Flow* realFlow = nullptr;
Flow* stubFlow = nullptr;

Flow* flowOf(const benchmark::State& state) { return state.range(0) == 0 ? realFlow : stubFlow; }

// The show file to open, written once.
const QString& showFile() {
    static const QString path = [] {
        const QString file = realFlow->folder.filePath(QStringLiteral("open.orvane"));
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(QByteArray::fromStdString(orvane::show::writeShow({50, "192.168.1.100"}, orvane::bench::fullPresets())));
        return file;
    }();
    return path;
}

bool failed(benchmark::State& state, Flow& flow) {
    if (flow.error.isEmpty()) return false;
    state.SkipWithError(flow.error.toStdString().c_str());
    return true;
}

bool open(benchmark::State& state, Flow& flow) {
    flow.fakes.fileDialogs.answers.push_back(showFile());
    run(flow.document->openShowDialog());
    if (!failed(state, flow) && flow.link->presetList().size() == orvane::bench::kShowPresets) return true;
    if (flow.error.isEmpty()) state.SkipWithError("the library was not replaced");
    return false;
}

void BM_OpenShow(benchmark::State& state) {
    Flow& flow = *flowOf(state);
    showFile();
    for (auto _ : state)
        if (!open(state, flow)) return;
    state.counters["bytes"] = static_cast<double>(QFileInfo(showFile()).size());
}

void BM_BulkReplace(benchmark::State& state) {
    Flow& flow = *flowOf(state);
    const std::string presets = orvane::link::compactJson(Json(orvane::bench::fullPresets()));
    for (auto _ : state) {
        const auto rows = run(flow.link->client().replacePresetsText(presets));
        if (!rows) return state.SkipWithError(rows.error().c_str());
    }
}

void BM_SaveShow(benchmark::State& state) {
    Flow& flow = *flowOf(state);
    const QString path = flow.folder.filePath(QStringLiteral("bench.orvane"));
    // The library to save, when the open figures have not put it in place.
    if (flow.link->presetList().size() != orvane::bench::kShowPresets && !open(state, flow)) return;
    for (auto _ : state) {
        flow.fakes.fileDialogs.answers.push_back(path);
        if (!run(flow.document->saveShow()) || failed(state, flow)) {
            if (flow.error.isEmpty()) state.SkipWithError("the save gave false");
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
}

constexpr int kRepetitions = 5;

void configure(benchmark::internal::Benchmark* b) {
    b->ArgName("stub")->Arg(0)->Arg(1)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
    b->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}

BENCHMARK(BM_OpenShow)->Apply(configure);
BENCHMARK(BM_BulkReplace)->Apply(configure);
BENCHMARK(BM_SaveShow)->Apply(configure);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    orvane::link::testing::DaemonProcess daemon;
    if (!daemon.start()) {
        std::fprintf(stderr, "the daemon did not start\n");
        return 1;
    }
    Flow real(daemon.address());
    orvane::link::testing::StubServer stub(&stubAnswer);
    Flow stubbed(stub.address());
    realFlow = &real;
    stubFlow = &stubbed;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
