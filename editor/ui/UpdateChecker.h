#pragma once

// The update check: the running version from the shell, the published one from the
// manifest on the update server, and the notice that follows. Failures end a check
// silently; nothing is ever downloaded.

#include "core/editor/UpdateCheck.h"
#include "editor/platform/Services.h"
#include "editor/platform/ShellBridge.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

namespace orvane::ui {

// The update server, fixed when Orvane is built.
inline const QString kDefaultUpdateServer = QStringLiteral(ORVANE_UPDATE_SERVER);

class UpdateChecker : public QObject {
    Q_OBJECT

public:
    // server: the update server's address; the manifest is at /orvane/latest.json on it and
    // the download page at /orvane. The bridge and services must outlive the checker, which
    // runs the menu's check whenever the shell asks for one.
    UpdateChecker(platform::ShellBridge& bridge, platform::ManifestFetcher& fetcher, platform::UrlOpener& urls,
                  QString server, QObject* parent = nullptr);
    ~UpdateChecker() override;

    // userRequested: the menu's check, which also says when the running version is current.
    QCoro::Task<> checkForUpdates(bool userRequested);
    void openDownloadPage();
    void dismiss();

    const UpdateState& state() const { return state_; }

signals:
    void stateChanged();

private:
    platform::ShellBridge& bridge_;
    platform::ManifestFetcher& fetcher_;
    platform::UrlOpener& urls_;
    QString server_;
    UpdateState state_;
    int subscription_ = 0;
};

}  // namespace orvane::ui
