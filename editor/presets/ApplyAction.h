#pragma once

// Apply: sends the editor's layout and motion to the daemon as a recall of the current
// preset, live when the daemon drives a switcher, and keeps the one-line summary of it.

#include "core/editor/EditorModel.h"
#include "editor/link/ConnectionController.h"
#include "editor/link/DaemonClient.h"

#include <QObject>
#include <QString>
#include <memory>

#include <QCoro/QCoroTask>

namespace orvane::ui {

class ErrorSlots;

// "Live recall completed: 1 box changed", "Mock recall completed: 3 boxes changed".
QString recallSummaryText(bool live, int changedBoxes);

class ApplyAction : public QObject {
    Q_OBJECT

public:
    // Everything given must outlive the action.
    ApplyAction(presets::EditorModel& model, link::DaemonClient& client, link::ConnectionController& connection,
                ErrorSlots& errors, QObject* parent = nullptr);
    ~ApplyAction() override;

    // Empty until an Apply succeeds; kept until the next Apply starts.
    const QString& recallSummary() const { return recallSummary_; }
    // Whether Apply can run: a current preset is bound.
    bool available() const;
    // Whether the recall Apply would send now is live.
    bool live() const { return connection_.connected(); }
    // Whether the SuperSource is on program, so that a live Apply is seen on air.
    bool onAir() const { return onAir_; }
    void setOnAir(bool onAir);

    // Does nothing without a current preset or before the first daemon status. The editor's
    // content goes as it stands under the current preset's id; nothing is stored.
    QCoro::Task<> applyLayout();

signals:
    void recallSummaryChanged(const QString& summary);
    void onAirChanged(bool onAir);

private:
    void setRecallSummary(const QString& summary);

    presets::EditorModel& model_;
    link::DaemonClient& client_;
    link::ConnectionController& connection_;
    ErrorSlots& errors_;
    QString recallSummary_;
    bool onAir_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace orvane::ui
