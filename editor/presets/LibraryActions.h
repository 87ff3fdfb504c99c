#pragma once

// What the preset panel's controls do: New, Capture, Import, Update, Export, load, rename
// and delete with its confirmation. Each daemon request runs on the UI thread's loop; the
// panel reads the state here and redraws on the signals.

#include "core/editor/EditorModel.h"
#include "editor/link/DaemonRecords.h"
#include "editor/presets/LoadPreset.h"
#include "editor/platform/Services.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>

#include <QCoro/QCoroTask>

namespace orvane::link {
class DaemonLink;
}

namespace orvane::ui::library {

inline const QString kNotAPresetFile = QStringLiteral("The selected file is not an Orvane preset");

class LibraryActions : public QObject {
    Q_OBJECT

public:
    // An armed delete button disarms itself after this long.
    static constexpr int kDeleteConfirmMs = 3000;
    static constexpr int kMaxNameLength = 80;

    // Model, link and services must outlive the actions.
    LibraryActions(orvane::presets::EditorModel& model, link::DaemonLink& link, platform::Services services,
                   orvane::presets::OperationErrorSlot operationError, QObject* parent = nullptr);
    ~LibraryActions() override;

    QCoro::Task<> newPreset();
    QCoro::Task<> capture();
    // Asks for a JSON file and stores the preset in it.
    QCoro::Task<> importFile();
    QCoro::Task<> importText(QString text);
    QCoro::Task<> updateCurrent();
    QCoro::Task<> exportCurrent();
    QCoro::Task<> load(QString id);
    // Puts on the clipboard the command that recalls the stored preset live through the
    // daemon this editor talks to, for a control panel to send.
    void copyRecallCommand(const std::string& id);

    const std::optional<std::string>& renamingId() const { return renamingId_; }
    const QString& renameText() const { return renameText_; }
    void startRename(const std::string& id);
    void setRenameText(const QString& text) { renameText_ = text; }
    void cancelRename();
    // Stores the rename text as the preset's name; blanks only do nothing and keep it open.
    QCoro::Task<> commitRename();

    const std::optional<std::string>& pendingDeleteId() const { return pendingDeleteId_; }
    // A first press arms the row (disarming any other), a second press on it deletes.
    QCoro::Task<> deleteWithConfirmation(std::string id);
    const QTimer& deleteTimer() const { return deleteTimer_; }
    // What the timer does when it fires: the armed row disarms.
    void expireDeleteConfirmation();

    // Tear-down: the confirmation timer stops.
    void stop();

signals:
    void renameChanged();
    void pendingDeleteChanged();
    // A short confirmation for the operator, such as "Exported Wide.json to Downloads".
    void confirmed(const QString& message);

private:
    QCoro::Task<> deletePreset(std::string id);
    QCoro::Task<> addAndLoad(Result<link::Json> summary);
    link::PresetContent editorContent(QString name) const;
    QString nowText() const;
    void setPendingDelete(std::optional<std::string> id);
    void report(const QString& message);
    void report(const std::string& message) { report(QString::fromStdString(message)); }

    orvane::presets::EditorModel& model_;
    link::DaemonLink& link_;
    platform::Services services_;
    orvane::presets::OperationErrorSlot operationError_;
    std::optional<std::string> renamingId_;
    QString renameText_;
    std::optional<std::string> pendingDeleteId_;
    QTimer deleteTimer_;
    // Expires when the actions go; suspended operations check it on resuming.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace orvane::ui::library
