#pragma once

// The preset panel: heading with New, Capture and Import, the recall summary, the current
// preset's bar with Update and Export, and the library list. Thin: it reads the editor
// model, the link and the actions, and redraws when they change.

#include "editor/platform/Services.h"
#include "editor/presets/LoadPreset.h"

#include <QWidget>

class QLabel;
class QLayout;
class QPushButton;

namespace orvane::link {
class DaemonLink;
}

namespace orvane::ui::library {

class ElidedLabel;
class LibraryActions;
class PresetListView;
class RecallProgressBar;

class PresetPanel : public QWidget {
    Q_OBJECT

public:
    // Model, link and services must outlive the panel.
    PresetPanel(orvane::presets::EditorModel& model, link::DaemonLink& link, platform::Services services,
                orvane::presets::OperationErrorSlot operationError, QWidget* parent = nullptr);
    ~PresetPanel() override;

    LibraryActions& actions() const { return *actions_; }
    PresetListView* listView() const { return list_; }
    RecallProgressBar* recallProgress() const { return recallProgress_; }
    // The height that shows the heading and the given number of list rows, whatever else
    // the panel shows now and however many rows the library has.
    int glanceHeight(int rows) const;

public slots:
    // The last recall's summary line under the heading; hidden while empty.
    void setRecallSummary(const QString& text);

private:
    void refreshBinding();
    void refreshEmpty();

    orvane::presets::EditorModel& model_;
    link::DaemonLink& link_;
    LibraryActions* actions_;
    int modelToken_ = 0;
    QLabel* heading_;
    QLayout* headingRow_;
    QPushButton* capture_;
    QLabel* recallSummary_;
    RecallProgressBar* recallProgress_;
    QWidget* currentBar_;
    ElidedLabel* currentName_;
    QPushButton* update_;
    QLabel* empty_;
    PresetListView* list_;
};

}  // namespace orvane::ui::library
