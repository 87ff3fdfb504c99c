/*
 * Keeps the editor's picture of the daemon and its switcher: status, inputs, settings, verified
 * presets and the chosen SuperSource. News comes from requests, from a poll that schedules the
 * next one when it ends, and from the takeStreamed calls; it passes through setters that emit a
 * signal, mostly only on a change. The requests are coroutines, and the controller may be
 * destroyed while one waits, so each takes a weak_ptr to alive_ first and tests it after every
 * co_await before touching a member.
 */
#include "editor/link/ConnectionController.h"

#include <algorithm>
#include <cmath>

namespace orvane::link {

ConnectionController::ConnectionController(DaemonClient& client, QObject* parent)
    : QObject(parent), client_(client) {
    // Single shot, so a slow daemon is not asked again before the last poll has ended;
    // restartPolling() starts the timer each time.
    pollTimer_.setSingleShot(true);
    connect(&pollTimer_, &QTimer::timeout, this, [this] { poll(); });
}

ConnectionController::~ConnectionController() {
    // Expires the weak pointers held by waiting coroutines and starter callbacks, which then
    // return without touching this object.
    alive_.reset();
    pollTimer_.stop();
}

bool ConnectionController::connected() const {
    return status_ && status_->connection == QStringLiteral("connected");
}

QString ConnectionController::sourceLabel(int source) const {
    return link::sourceLabel(inputShortNames_, source);
}

QCoro::Task<> ConnectionController::startStatus() {
    std::weak_ptr<int> alive = alive_;
    const Result<DaemonStatus> status = co_await client_.getStatus();
    if (alive.expired() || !status) co_return;
    setStatus(*status);
    takeAnswer();
    // Nothing was awaited since the last test, but takeAnswer() emits signals, and a slot could
    // have deleted the controller.
    if (alive.expired()) co_return;
    const Result<CompanionStatus> companion = co_await client_.getCompanionStatus();
    if (alive.expired()) co_return;
    if (companion) setVerifiedPresetIds(companion->verifiedPresetIds);
    restartPolling();
}

QCoro::Task<> ConnectionController::loadSettings() {
    std::weak_ptr<int> alive = alive_;
    const Result<DaemonSettings> settings = co_await client_.getSettings();
    if (alive.expired()) co_return;
    if (!settings) {
        const QString message = QString::fromStdString(settings.error());
        // Only an unreachable daemon makes takeAnswer() read the settings again later; another
        // error is shown and left.
        settingsAwaited_ = isUnreachableMessage(message);
        setSettingsError(message);
        co_return;
    }
    settingsAwaited_ = false;
    daemonSuperSource_ = settings->superSourceId.value_or(0);
    setSuperSourceCount(superSourceCount_);
    // Read late, after the operator already set them here: the operator's stay.
    if (settingsModified_) co_return;
    setAnimationRate(settings->frameRateHz);
    setSwitcherAddress(settings->atemHost.value_or(QString()));
}

void ConnectionController::takeAnswer() {
    if (!daemonReachable()) return;
    answeredSinceStart_ = true;
    if (isUnreachableMessage(settingsError_)) setSettingsError({});
    if (settingsAwaited_) {
        // Cleared before the call, so another answer arriving while the settings are read does not
        // start a second read. loadSettings() sets it again if the daemon is out of reach.
        settingsAwaited_ = false;
        loadSettings();
    }
    const QString warning = status_->libraryWarning.value_or(QString());
    // Each status can bring the same warning again, so it is said once until its text changes: A,
    // A gives one message, A, B, A gives three.
    if (!warning.isEmpty() && warning != libraryWarningSaid_) {
        libraryWarningSaid_ = warning;
        emit message(warning);
    }
    emit daemonAnswered();
}

QCoro::Task<Result<void>> ConnectionController::refreshInputs() {
    std::weak_ptr<int> alive = alive_;
    const Result<SwitcherState> state = co_await client_.getState();
    if (alive.expired()) co_return Error{"The connection was closed"};
    if (!state) co_return Error{state.error()};
    // Cleared only after a good answer, so after a failure poll() keeps trying.
    inputsAwaited_ = false;
    inputShortNames_ = shortNamesFromInputs(state->inputs);
    sourceList_ = sourceListFromInputs(state->inputs);
    emit inputsChanged();
    setSuperSourceCount(static_cast<int>(state->superSources.size()));
    co_return Result<void>{};
}

QCoro::Task<> ConnectionController::connectSwitcher(QString host) {
    std::weak_ptr<int> alive = alive_;
    setSettingsError({});
    // A count rather than a flag, because calls can overlap. Early returns below happen only when
    // the controller is gone, so each call that outlives its waits reaches the matching decrement.
    setConnects(connects_ + 1);

    std::optional<std::string> failure;
    const Result<DaemonStatus> connected = co_await client_.connectSwitcher(host);
    if (alive.expired()) co_return;
    if (connected) {
        setStatus(*connected);
        setSettingsModified(true);
        // Set before the inputs are read, so a switcher still connecting or a failed read leaves
        // the job to poll().
        inputsAwaited_ = true;
        // The daemon answers while the link to the switcher is still being made; polling
        // then reads the inputs once a status says connected.
        if (this->connected()) {
            const Result<void> inputs = co_await refreshInputs();
            if (alive.expired()) co_return;
            if (!inputs) failure = inputs.error();
        }
        if (!failure) restartPolling();
    } else {
        failure = connected.error();
    }

    if (failure) {
        // The loop is not restarted here; one that was running goes on.
        setSettingsError(QString::fromStdString(*failure));
        // The daemon may still answer though the switcher failed, so its status is read afresh;
        // when that fails too, the status is dropped.
        const Result<DaemonStatus> status = co_await client_.getStatus();
        if (alive.expired()) co_return;
        setStatus(status ? std::optional<DaemonStatus>(*status) : std::nullopt);
    }
    setConnects(connects_ - 1);
}

QCoro::Task<> ConnectionController::changeAnimationRate(double hz) {
    std::weak_ptr<int> alive = alive_;
    setSettingsError({});
    // Not clamped: the daemon answers with the rate it accepts. Only a number that cannot
    // be a rate at all is stopped here.
    if (!std::isfinite(hz) || std::fabs(hz) > 1e6) {
        setSettingsError(QStringLiteral("The animation rate must be a number of Hz"));
        co_return;
    }
    // Numbers the request so that a late answer cannot undo a newer one: with 25 sent as 1 and 50
    // as 2, the answer to 1 finds 2 as the latest and leaves the rate alone.
    const int request = ++latestRateChange_;
    const Result<DaemonSettings> answer =
        co_await client_.putSettings(DaemonSettings{static_cast<int>(std::lround(hz)), std::nullopt});
    if (alive.expired()) co_return;
    if (!answer) {
        setSettingsError(QString::fromStdString(answer.error()));
        if (request == latestRateChange_) emit animationRateRefused();
        co_return;
    }
    if (request == latestRateChange_) {
        animationRate_ = answer->frameRateHz;
        emit animationRateChanged(animationRate_);
    }
    setSettingsModified(true);
}

void ConnectionController::editSwitcherAddress(const QString& address) {
    setSwitcherAddress(address);
    setSettingsModified(true);
}

// Leaves settingsModified_ alone, so loadSettings() can fill in the daemon's address without it
// counting as the operator's edit.
void ConnectionController::setSwitcherAddress(const QString& address) {
    if (address == switcherAddress_) return;
    switcherAddress_ = address;
    emit switcherAddressChanged(switcherAddress_);
}

void ConnectionController::setAnimationRate(int hz) {
    // Raised even when unchanged: the field may still hold an entry the daemon refused.
    animationRate_ = hz;
    emit animationRateChanged(animationRate_);
}

void ConnectionController::setSettingsModified(bool modified) {
    if (modified == settingsModified_) return;
    settingsModified_ = modified;
    emit settingsModifiedChanged(settingsModified_);
}

void ConnectionController::takeStreamedStatus(const DaemonStatus& status) {
    setStatus(status);
    // Boxes are the connected switcher's: the next one's come when the stream sends them.
    // Only the stream says so in order with its boxes; an answer to a request may have
    // been written before boxes the stream already brought.
    if (!connected()) {
        setSwitcherBoxes(std::nullopt);
        setVerifiedPresetIds({});
    }
    takeAnswer();
}

void ConnectionController::takeStreamedCompanion(const CompanionStatus& companion) {
    setVerifiedPresetIds(connected() ? companion.verifiedPresetIds : QStringList{});
}

void ConnectionController::setSwitcherBoxes(std::optional<Json> boxes) {
    if (boxes == switcherBoxes_) return;
    switcherBoxes_ = std::move(boxes);
    emit switcherBoxesChanged();
}

// A switcher without a SuperSource counts as having one. The daemon's setting stays in its own
// field, so a setting of 1 gives choice 0 while the count is 1 and choice 1 once the count is 2,
// unless the operator has chosen here.
void ConnectionController::setSuperSourceCount(int count) {
    count = std::max(1, count);
    const int wanted = superSourceChosenHere_ ? chosenSuperSource_ : daemonSuperSource_;
    // A choice the switcher does not have falls back to the first.
    setSuperSourceChoice(count, wanted < count ? wanted : 0);
}

void ConnectionController::setSuperSourceChoice(int count, int chosen) {
    if (count == superSourceCount_ && chosen == chosenSuperSource_) return;
    // Both are stored before the one signal, so a slot does not see a choice outside the count.
    superSourceCount_ = count;
    chosenSuperSource_ = chosen;
    emit superSourcesChanged();
}

void ConnectionController::chooseSuperSource(int id) {
    if (id < 0 || id >= superSourceCount_) return;
    // Set even when the id is already the chosen one, so settings read later do not move it.
    superSourceChosenHere_ = true;
    setSuperSourceChoice(superSourceCount_, id);
}

std::optional<int> ConnectionController::superSourceIdToSend() const {
    if (superSourceCount_ <= 1) return std::nullopt;
    return chosenSuperSource_;
}

void ConnectionController::setDaemonStarter(platform::DaemonStarter* starter) {
    starter_ = starter;
    if (starter_) {
        std::weak_ptr<int> alive = alive_;
        starter_->onEarlyExit([this, alive](const QString& message) {
            if (!alive.expired()) setSettingsError(QStringLiteral("The daemon stopped: ") + message);
        });
        // Read before the callback is registered, so the first change has a state to be compared
        // with.
        starterDaemonRan_ = starter_->daemonRunning();
        starter_->onRunningChanged([this, alive] {
            if (alive.expired()) return;
            const bool runs = starter_->daemonRunning();
            // A daemon just started has not answered yet.
            if (runs && !starterDaemonRan_) answeredSinceStart_ = false;
            starterDaemonRan_ = runs;
            // daemonState() depends on the starter too, so this is raised though status_ is the
            // same.
            emit statusChanged();
        });
    }
    emit statusChanged();
}

// Judges only a daemon run by the starter, and does not look at status_: one that runs and has
// answered since its start gives NotResponding even if it answered just now. The result therefore
// has meaning only while the daemon is out of reach.
ConnectionController::DaemonState ConnectionController::daemonState() const {
    if (!starter_ || !starter_->daemonRunning()) return DaemonState::NotRunning;
    return answeredSinceStart_ ? DaemonState::NotResponding : DaemonState::Starting;
}

void ConnectionController::startDaemon() {
    if (!starter_) return;
    setSettingsError({});
    if (const Result<void> started = starter_->startDaemon(); !started)
        setSettingsError(QString::fromStdString(started.error()));
}

void ConnectionController::restartPolling() {
    // Also ends a poll that was waiting when stopPolling() ran: it finishes its round and
    // schedules no other.
    if (pollingStopped_) return;
    pollTimer_.stop();
    const bool isConnected = connected();
    if (!isConnected) setVerifiedPresetIds({});
    // A poll waiting for its answer starts the next round itself when it finishes.
    if (pollInFlight_) return;
    // The companion status is asked for only while connected when the poll is scheduled.
    pollWithCompanion_ = isConnected;
    pollTimer_.start(kPollPauseMs);
}

void ConnectionController::stopPolling() {
    pollingStopped_ = true;
    pollTimer_.stop();
}

QCoro::Task<> ConnectionController::poll() {
    std::weak_ptr<int> alive = alive_;
    const bool withCompanion = pollWithCompanion_;
    pollInFlight_ = true;
    const Result<DaemonStatus> status = co_await client_.getStatus();
    if (alive.expired()) co_return;
    // A failed read keeps the last status; the next round tries again.
    if (status) {
        setStatus(*status);
        takeAnswer();
        if (alive.expired()) co_return;
    }
    // Quietly, like the rest of polling; a failed read is tried again at the next round.
    if (inputsAwaited_ && connected()) {
        co_await refreshInputs();
        if (alive.expired()) co_return;
    }
    if (withCompanion) {
        const Result<CompanionStatus> companion = co_await client_.getCompanionStatus();
        if (alive.expired()) co_return;
        setVerifiedPresetIds(companion ? companion->verifiedPresetIds : QStringList{});
    }
    // Must come before restartPolling(), which returns without starting the timer while a poll is
    // in flight, so polling would end.
    pollInFlight_ = false;
    restartPolling();
}

void ConnectionController::setStatus(std::optional<DaemonStatus> status) {
    if (status == status_) return;
    status_ = std::move(status);
    emit statusChanged();
}

void ConnectionController::setSettingsError(const QString& message) {
    if (message == settingsError_) return;
    settingsError_ = message;
    emit settingsErrorChanged(settingsError_);
}

void ConnectionController::setVerifiedPresetIds(const QStringList& ids) {
    if (ids == verifiedPresetIds_) return;
    verifiedPresetIds_ = ids;
    emit verifiedPresetIdsChanged(verifiedPresetIds_);
}

void ConnectionController::setConnects(int count) {
    const bool was = connecting();
    connects_ = count;
    if (connecting() != was) emit connectingChanged(connecting());
}

}  // namespace orvane::link
