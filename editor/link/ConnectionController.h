#pragma once

// The editor's connection state: the daemon's latest status, the switcher address and
// animation rate, the inputs, the verified presets and the settings message, kept fresh
// by status polling and changed by connect and rate edits. Lives for the editor's whole
// lifetime; everything runs on the UI thread.

#include "editor/link/DaemonClient.h"
#include "editor/link/DaemonRecords.h"
#include "editor/link/SwitcherSources.h"
#include "editor/platform/Services.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>

namespace orvane::link {

class ConnectionController : public QObject {
    Q_OBJECT

public:
    static constexpr int kPollPauseMs = 500;
    static constexpr int kInitialAnimationRate = 50;

    // The client must outlive the controller.
    explicit ConnectionController(DaemonClient& client, QObject* parent = nullptr);
    ~ConnectionController() override;

    const std::optional<DaemonStatus>& status() const { return status_; }
    bool connecting() const { return connects_ > 0; }
    // Whether the latest status says the daemon drives a switcher (a recall is then live).
    bool connected() const;
    // Whether the latest status came from the daemon rather than standing in for it.
    bool daemonReachable() const { return status_ && !status_->offline; }
    const QString& switcherAddress() const { return switcherAddress_; }
    int animationRate() const { return animationRate_; }
    const QString& settingsError() const { return settingsError_; }
    const QStringList& verifiedPresetIds() const { return verifiedPresetIds_; }
    const QMap<int, QString>& inputShortNames() const { return inputShortNames_; }
    const std::vector<SourceEntry>& sourceList() const { return sourceList_; }
    QString sourceLabel(int source) const;
    bool settingsModified() const { return settingsModified_; }
    // The boxes of the switcher's SuperSource 0 while the daemon's event stream keeps them
    // current and last said the switcher is connected; nothing otherwise.
    const std::optional<Json>& switcherBoxes() const { return switcherBoxes_; }

    // How many SuperSources the switcher has, as its state last said (1 until it says).
    int superSourceCount() const { return superSourceCount_; }
    // The SuperSource the preview, capture and Apply use: until the operator chooses, the
    // daemon's own setting where the switcher has it, else 0.
    int chosenSuperSource() const { return chosenSuperSource_; }
    void chooseSuperSource(int id);
    // What recall and capture bodies name: the chosen SuperSource while there is a choice,
    // else nothing, so that the daemon takes its own.
    std::optional<int> superSourceIdToSend() const;

    // Start-up: the status, then the companion status, then the polling loop. When the
    // daemon answers the status with an error nothing further runs and polling waits for
    // a connect.
    QCoro::Task<> startStatus();
    // Start-up: the animation rate and switcher address from the daemon's settings; a
    // failure becomes the settings message. When the daemon could not be reached, the
    // read is made again once a status read finds it.
    QCoro::Task<> loadSettings();
    // Reads the switcher's inputs into the short names and the source list. Until a read
    // succeeds, polling repeats it whenever the status says connected.
    QCoro::Task<Result<void>> refreshInputs();
    // Connects the daemon to the switcher at `host`, exactly as given.
    QCoro::Task<> connectSwitcher(QString host);
    // The operator committed a rate in the field: the daemon answers with the rate in force.
    QCoro::Task<> changeAnimationRate(double hz);
    // The operator edited the address field.
    void editSwitcherAddress(const QString& address);

    // A show was opened: its settings replace the current ones without marking them changed.
    void setSwitcherAddress(const QString& address);
    void setAnimationRate(int hz);
    void setSettingsModified(bool modified);
    void clearSettingsError() { setSettingsError({}); }

    // What the daemon's event stream reports, taken as soon as it arrives. A status is
    // taken as a poll's answer would be; verified ids only while connected, since the ids
    // stay empty otherwise.
    void takeStreamedStatus(const DaemonStatus& status);
    void takeStreamedCompanion(const CompanionStatus& companion);
    void setSwitcherBoxes(std::optional<Json> boxes);

    // The shell's way to start the daemon; none in browser mode. Must outlive the
    // controller. A daemon it started that ends at once leaves its message here.
    void setDaemonStarter(platform::DaemonStarter* starter);
    bool canStartDaemon() const { return starter_ != nullptr; }
    // What keeps the daemon from answering, as far as the editor can tell: a daemon the
    // shell started still runs and has not answered since its start, or answered and now
    // does not; otherwise none runs that the editor knows of.
    enum class DaemonState { NotRunning, Starting, NotResponding };
    DaemonState daemonState() const;
    // The operator asked for the daemon: started as at start-up; polling then finds it.
    void startDaemon();

    // Starts a polling round now (also after a connect); a no-op after stopPolling.
    void restartPolling();
    // Tear-down: cancels the pending poll and starts no other.
    void stopPolling();

signals:
    void statusChanged();
    void connectingChanged(bool connecting);
    void switcherAddressChanged(const QString& address);
    // Raised whenever the rate is set, even to the value it had, so a field still holding
    // the operator's entry shows the rate in force.
    void animationRateChanged(int hz);
    // The daemon refused the latest rate change; its message is the settings error.
    void animationRateRefused();
    void settingsErrorChanged(const QString& message);
    void verifiedPresetIdsChanged(const QStringList& ids);
    // The short names and the source list changed: redraw the canvas labels.
    void inputsChanged();
    void settingsModifiedChanged(bool modified);
    void switcherBoxesChanged();
    // The SuperSource count or the chosen SuperSource changed.
    void superSourcesChanged();
    // A status read was answered by the daemon itself (after the reads that wait for it
    // have been started again and an out-of-date message about reaching it cleared).
    void daemonAnswered();
    // Something for the operator's message area, said once.
    void message(const QString& text);

private:
    void takeAnswer();
    QCoro::Task<> poll();
    void setStatus(std::optional<DaemonStatus> status);
    void setSettingsError(const QString& message);
    void setVerifiedPresetIds(const QStringList& ids);
    void setConnects(int count);
    void setSuperSourceCount(int count);
    void setSuperSourceChoice(int count, int chosen);

    DaemonClient& client_;
    platform::DaemonStarter* starter_ = nullptr;
    // The starter's daemon ran when last heard, and has answered since it started.
    bool starterDaemonRan_ = false;
    bool answeredSinceStart_ = false;
    std::optional<DaemonStatus> status_;
    int connects_ = 0;
    QString switcherAddress_;
    int animationRate_ = kInitialAnimationRate;
    QString settingsError_;
    QStringList verifiedPresetIds_;
    QMap<int, QString> inputShortNames_;
    std::vector<SourceEntry> sourceList_ = initialSourceList();
    bool settingsModified_ = false;
    std::optional<Json> switcherBoxes_;
    int superSourceCount_ = 1;
    int chosenSuperSource_ = 0;
    int daemonSuperSource_ = 0;
    bool superSourceChosenHere_ = false;

    QTimer pollTimer_;
    bool pollWithCompanion_ = false;
    bool pollInFlight_ = false;
    bool pollingStopped_ = false;
    // No inputs read since start-up or the last connect: the next poll that finds the
    // switcher connected reads them.
    bool inputsAwaited_ = true;
    // The settings read failed because the daemon could not be reached.
    bool settingsAwaited_ = false;
    // The daemon's library warning last said, so each is said once.
    QString libraryWarningSaid_;
    // Only the latest rate change may set the rate; earlier answers can arrive later.
    int latestRateChange_ = 0;
    // Expires when the controller is destroyed; suspended work checks it on resuming.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace orvane::link
