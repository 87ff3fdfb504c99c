// The preset library at 10,000 presets. BM_ListAnswerToPanelDrawn: the link reads the list
// from a local server that answers at once with the daemon's list answer (its JSON text),
// and the pass ends when the rows are in, the list model reset, the row controls opened
// and everything painted. Reported per pass: wall time (median, min, p99, max), the part of
// it until the rows are in the list (answer received and read, nothing drawn), and the longest
// UI-thread stall, the longest gap between two turns of a 1 ms heartbeat timer on the UI
// thread, the final swap and paint included (the same figures). BM_ScrollOnePage: one page
// of the list scrolled and drawn, rows opening and closing their controls. Before the
// benchmarks, the resident memory the loaded library adds is printed together with the
// peak during the load. BM_ReadListAnswer: the worker's share, the answer's text read into
// rows. Run with QT_QPA_PLATFORM=offscreen.

#include "core/editor/EditorModel.h"
#include "editor/link/DaemonLink.h"
#include "editor/link/ListAnswerReader.h"
#include "editor/platform/QtServices.h"
#include "editor/widgets/Theme.h"
#include "editor/presets/PresetListView.h"
#include "editor/presets/PresetPanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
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

// Answers every request with the list answer and closes the connection.
class ListServer {
public:
    explicit ListServer(const std::string& answer)
        : response_("HTTP/1.1 200 OK\r\ncontent-type: application/json\r\ncontent-length: " +
                    QByteArray::number(qsizetype(answer.size())) + "\r\nconnection: close\r\n\r\n" +
                    QByteArray::fromStdString(answer)) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n")) return;
                    socket->write(response_);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

private:
    QByteArray response_;
    QTcpServer server_;
};

struct Window {
    explicit Window(const QString& daemonAddress) : link{services.services(), daemonAddress} {
        settingsDir.setAutoRemove(true);
        qputenv("XDG_CONFIG_HOME", settingsDir.path().toUtf8());
        auto* layout = new QVBoxLayout(&window);
        panel = new orvane::ui::library::PresetPanel(model, link, services.services(), {}, &window);
        layout->addWidget(panel);
        window.resize(315, 900);
        window.show();
        QApplication::processEvents();
    }

    struct Load {
        double wallMs = 0;
        double rowsInMs = 0;  // the answer read and its rows in the list, nothing drawn yet
        double longestStallMs = 0;
    };

    // The list read through the link into the panel and the window drawn, with a heartbeat
    // on the UI thread to find its longest stall.
    Load load() {
        QElapsedTimer clock;
        clock.start();
        qint64 lastTurn = 0, longest = 0;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        heartbeat.setInterval(1);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - lastTurn);
            lastTurn = now;
        });
        heartbeat.start();
        qint64 rowsIn = 0;
        const auto reset = QObject::connect(&link.presetList(), &QAbstractItemModel::modelReset,
                                            [&] { rowsIn = clock.nsecsElapsed(); });
        bool done = false;
        auto loaded = link.loadPresetList().then([&] { done = true; });
        while (!done) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents();
        window.repaint();
        const qint64 end = clock.nsecsElapsed();
        longest = std::max(longest, end - lastTurn);
        QObject::disconnect(reset);
        return {double(end) / 1e6, double(rowsIn) / 1e6, double(longest) / 1e6};
    }

    QTemporaryDir settingsDir;
    orvane::platform::QtServices services;
    orvane::presets::EditorModel model;
    orvane::link::DaemonLink link;
    QWidget window;
    orvane::ui::library::PresetPanel* panel;
};

// Median, min, p99 and max of a figure per pass, under its name.
void report(benchmark::State& state, const std::string& name, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_" + name] = ms[ms.size() / 2];
    state.counters["min_" + name] = ms.front();
    state.counters["p99_" + name] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["max_" + name] = ms.back();
}

void BM_ListAnswerToPanelDrawn(benchmark::State& state) {
    ListServer server(listAnswer());
    Window w(server.address());
    std::vector<double> wall, rowsIn, stall;
    for (auto _ : state) {
        const Window::Load load = w.load();
        wall.push_back(load.wallMs);
        rowsIn.push_back(load.rowsInMs);
        stall.push_back(load.longestStallMs);
        state.PauseTiming();
        w.link.presetList().replaceAll(std::vector<orvane::records::SummaryRow>{});
        QApplication::processEvents();
        state.ResumeTiming();
    }
    report(state, "ms", wall);
    report(state, "rows_in_ms", rowsIn);
    report(state, "stall_ms", stall);
}
BENCHMARK(BM_ListAnswerToPanelDrawn)->Unit(benchmark::kMillisecond)->Iterations(20);

// The list answer's text read into rows, alone: the part of a pass spent on the worker.
void BM_ReadListAnswer(benchmark::State& state) {
    const std::string answer = listAnswer();
    for (auto _ : state) benchmark::DoNotOptimize(orvane::link::readListAnswer(answer));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(answer.size()));
}
BENCHMARK(BM_ReadListAnswer)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ScrollOnePage(benchmark::State& state) {
    ListServer server(listAnswer());
    Window w(server.address());
    w.load();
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
    report(state, "ms", ms);
}
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMillisecond)->Iterations(2000);

void printMemory() {
    ListServer server(listAnswer());
    Window w(server.address());
    // Peak resident restarts from here, so the peak below is the load's own.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly)) clearRefs.write("5");
    clearRefs.close();
    const auto before = residentMb();
    w.load();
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
