#pragma once

// Everything the editor keeps of the daemon in one owner: the offline store, the client,
// the connection state and the preset list, and the start-up reads.

#include "editor/link/ConnectionController.h"
#include "editor/link/DaemonClient.h"
#include "editor/link/DaemonEvents.h"
#include "editor/link/DaemonRecords.h"
#include "editor/link/OfflinePresetStore.h"
#include "editor/link/PresetList.h"
#include "editor/platform/Services.h"

#include <QObject>
#include <QString>
#include <memory>
#include <set>
#include <string>

#include <QCoro/QCoroTask>

namespace orvane::link {

class DaemonLink : public QObject {
    Q_OBJECT

public:
    // The services must outlive the link. `network` lets tests watch the traffic; one
    // given stays the caller's and must outlive the link.
    explicit DaemonLink(const platform::Services& services, QString baseAddress = kDefaultDaemonAddress,
                        QObject* parent = nullptr, QNetworkAccessManager* network = nullptr);
    ~DaemonLink() override;

    OfflinePresetStore& offlineStore() { return store_; }
    DaemonClient& client() { return client_; }
    ConnectionController& connection() { return connection_; }
    DaemonEvents& events() { return events_; }

    // The library's summaries in library order; the panel shows them and the library
    // operations change them.
    PresetList& presetList() { return presetList_; }
    const PresetList& presetList() const { return presetList_; }
    // Replaces the whole list with a summary array (start-up, opening a show).
    void setPresetList(SummaryRows rows) { presetList_.replaceAll(std::move(rows)); }

    // The start-up reads, all at once and each on its own: the status and then polling,
    // the settings, the switcher's inputs and the preset list. Failures of the inputs and
    // the preset list are ignored; a settings failure becomes the settings message. The
    // event stream is opened beside them.
    void start();
    // The switcher's SuperSource as the preview starts from it: for SuperSource 0 without
    // its art and border, the boxes the event stream keeps, at once, while it keeps them;
    // else the daemon's state as read now. Only its SuperSources are meant to be read.
    QCoro::Task<Result<SwitcherState>> superSourceState(int superSourceId = 0, bool withLook = false);
    // Reads the library's list from the daemon, or the offline store while it cannot be
    // reached, and replaces the preset list with it; a failure leaves the list as it is.
    // Only the swap into the list runs on the UI thread. A list from the offline store is
    // read again from the daemon once a status read finds it; only the latest read is
    // taken.
    QCoro::Task<> loadPresetList();
    // Tear-down: stops the start-up and catch-up work, status polling and the event
    // stream, and ends the requests under way. Whatever waited on one resumes at once with
    // the closed link's error; the link does nothing more.
    void shutdown();
    // Whether the settings read and the preset list read of start() have both finished.
    bool startupReadsFinished() const { return startupReadsFinished_; }

signals:
    // The settings read and the preset list read of start() have both finished, with
    // success or not.
    void settingsAndPresetsRead();
    // Something for the operator's message area.
    void message(const QString& text);
    // Bringing the offline store's presets into the daemon's library failed; why.
    void operationFailed(const QString& message);
    // A preset of the offline store is now in the daemon's library under a new id.
    void presetIdChanged(const QString& from, const QString& to);

private:
    QCoro::Task<> runStartup();
    // The daemon answered a status read: what waited for it is done now.
    QCoro::Task<> catchUp();
    // The offline store's presets into the daemon's library: added oldest first, each
    // removed from the store once the daemon has it, or, when the store stands for a
    // whole library, put in place of the daemon's in one bulk replace. Whether the
    // library changed.
    QCoro::Task<bool> bringOfflinePresets();
    // The store standing for a whole library (a show opened while the daemon was away)
    // into the daemon's. Presets the daemon holds that the show does not are deleted only
    // when the operator says so, and a replace left by an earlier run is never carried
    // out unasked.
    QCoro::Task<bool> bringOfflineShow(Json show);
    // The daemon's full records of the presets whose ids are not among `ids`.
    QCoro::Task<Result<Json>> presetsBesides(std::set<std::string> ids);

    platform::FileDialogs& dialogs_;
    OfflinePresetStore store_;
    DaemonClient client_;
    // Declared after the client: destroyed first, so its suspended work sees it is gone
    // before the client ends the requests under way.
    ConnectionController connection_;
    // Declared after the connection it feeds: destroyed first.
    DaemonEvents events_;
    PresetList presetList_;
    bool startupReadsFinished_ = false;
    // The list shown is the offline store's, or could not be read at all.
    bool presetListAwaited_ = false;
    int latestListRead_ = 0;
    bool catchingUp_ = false;
    // The daemon was not answering (or not yet heard): the next answer brings the offline
    // store's presets in. Only on that change, so a preset that fails is not retried at
    // every poll.
    bool daemonWasAway_ = true;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace orvane::link
