#pragma once

// The show as a document: saving the library and the settings into a show file, opening
// one (which replaces the daemon's library and settings), and reopening the latest show at
// start-up. The shell's menu reaches it through its events.

#include "core/base/Result.h"
#include "core/editor/EditorModel.h"
#include "editor/link/DaemonLink.h"
#include "editor/platform/Services.h"
#include "editor/platform/ShellBridge.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include <QCoro/QCoroTask>

namespace orvane::show {

class ShowDocument : public QObject {
    Q_OBJECT

public:
    using MessageSlot = std::function<void(const QString& message)>;

    // A null bridge is browser mode: a save becomes a download and nothing is opened from
    // the menu. Everything given must outlive the document.
    ShowDocument(presets::EditorModel& model, link::DaemonLink& link, platform::Services services,
                 platform::ShellBridge* bridge, MessageSlot operationError, QObject* parent = nullptr);
    ~ShowDocument() override;

    // True when the show was written; a cancelled dialog or a failure gives false, the
    // failure's message in the operation error.
    QCoro::Task<bool> saveShow();
    QCoro::Task<bool> openShowText(QString text);
    QCoro::Task<> openShowDialog();
    // quiet: a file that cannot be read, or a failed recent-list entry, is not reported.
    QCoro::Task<> openShowFile(QString path, bool quiet);
    QCoro::Task<> reopenMostRecentShow();

    // The show file last opened or saved; empty while none is.
    const QString& showPath() const { return showPath_; }

signals:
    void showPathChanged(const QString& path);
    // A short confirmation for the operator, such as "Saved first-show.orvane".
    void confirmed(const QString& message);
    // What the operator should read and keep, said in place of the confirmation: a save
    // that wrote records this program cannot read as presets.
    void said(const QString& message);

private:
    void setShowPath(const QString& path);
    QCoro::Task<bool> openShowUtf8(QByteArray text);

    Result<void> recordRecentFile(const QString& path);

    presets::EditorModel& model_;
    link::DaemonLink& link_;
    platform::Services services_;
    platform::ShellBridge* bridge_;
    MessageSlot operationError_;
    std::vector<int> subscriptions_;
    QString showPath_;
};

}  // namespace orvane::show
