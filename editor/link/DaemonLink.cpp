#include "editor/link/DaemonLink.h"

namespace orvane::link {

DaemonLink::DaemonLink(const platform::Services& services, QString baseAddress, QObject* parent,
                       QNetworkAccessManager* network)
    : QObject(parent),
      store_(services.keyValueStore, services.clock, services.uuids),
      client_(store_, std::move(baseAddress), {}, network),
      connection_(client_),
      events_(client_, connection_) {}

DaemonLink::~DaemonLink() {
    alive_.reset();
    shutdown();
}

void DaemonLink::start() {
    events_.start();
    runStartup();
}

void DaemonLink::shutdown() {
    connection_.stopPolling();
    events_.stop();
}

QCoro::Task<Result<SwitcherState>> DaemonLink::superSourceState() {
    if (const auto& boxes = connection_.switcherBoxes()) {
        SwitcherState state;
        state.superSources.push_back({0, *boxes});
        co_return state;
    }
    co_return co_await client_.getState();
}

QCoro::Task<> DaemonLink::runStartup() {
    std::weak_ptr<int> alive = alive_;
    connection_.startStatus();
    QCoro::Task<> settings = connection_.loadSettings();
    connection_.refreshInputs();
    QCoro::Task<> presets = loadPresetList();
    co_await settings;
    co_await presets;
    if (alive.expired()) co_return;
    startupReadsFinished_ = true;
    emit settingsAndPresetsRead();
}

QCoro::Task<> DaemonLink::loadPresetList() {
    std::weak_ptr<int> alive = alive_;
    Result<SummaryRows> rows = co_await client_.listPresetRows();
    if (alive.expired() || !rows) co_return;
    presetList_.replaceAll(std::move(rows).value());
}

}  // namespace orvane::link
