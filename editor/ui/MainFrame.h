#pragma once

#include "core/editor/FrameLayout.h"

#include <QScrollArea>
#include <functional>

class QBoxLayout;
class QFrame;
class QHBoxLayout;
class QVBoxLayout;

namespace orvane::ui {

class AspectStage;
class WrapRowLayout;
class ErrorPanel;
class ErrorSlots;
class UpdateNotice;
class MessageArea;

// The window content: the three-column workspace (two columns when narrow), the panels'
// frames and where each later piece is placed. It draws no data of its own.
class MainFrame : public QScrollArea {
    Q_OBJECT

public:
    MainFrame(ErrorSlots& errors, QWidget* parent = nullptr);

    const FrameMetrics& metrics() const { return metrics_; }

    // The places other pieces fill.
    void setConnectionBar(QWidget* bar);
    // The header row: history and grid from the left; the canvas actions, then the on-air
    // tag and the SuperSource chooser, together at the right end.
    void setCanvasHeader(QWidget* history, QWidget* grid, QWidget* actions, QWidget* tag = nullptr,
                         QWidget* superSource = nullptr);
    void setCanvas(QWidget* canvas);
    // Tab follows the reading order: the inspector, the connection bar, the canvas header,
    // the canvas, the messages under it, then the preset panel. Run once the panels are filled.
    void orderTabs();
    QVBoxLayout* inspectorLayout() const { return inspectorLayout_; }
    QVBoxLayout* presetPanelLayout() const { return presetLayout_; }
    // How tall the preset panel's content is when it shows its heading and the given number
    // of list rows: a short window keeps that much of the panel in view, whatever the
    // library holds.
    using PresetGlance = std::function<int(int rows)>;
    void setPresetGlance(PresetGlance glance);

    QFrame* inspectorPanel() const { return inspector_; }
    QFrame* canvasPanel() const { return canvasPanel_; }
    // The header row's widget, the parent of what goes into it.
    QWidget* canvasHeader() const;
    QFrame* presetPanel() const { return presetPanel_; }
    AspectStage* stage() const { return stage_; }
    ErrorPanel* errorPanel() const { return errorPanel_; }
    UpdateNotice* updateNotice() const { return updateNotice_; }
    MessageArea* messageArea() const { return messageArea_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCanvasPanel();
    void applyMetrics(const FrameMetrics& metrics);
    void centreWorkspace();
    void fitToViewport();
    void fitInspectorMargins();
    int presetGlanceHeight() const;
    int messagesHeight() const;

    FrameMetrics metrics_;
    bool metricsApplied_ = false;
    QWidget* content_;
    QVBoxLayout* contentLayout_;
    QWidget* workspace_;
    QHBoxLayout* columns_;
    QVBoxLayout* leftColumn_;
    QVBoxLayout* middleColumn_;
    QVBoxLayout* rightColumn_;
    QFrame* inspector_;
    QScrollArea* inspectorScroll_;
    QVBoxLayout* inspectorLayout_;
    QWidget* connectionSlot_;
    QFrame* canvasPanel_;
    WrapRowLayout* headerRow_;
    AspectStage* stage_;
    QFrame* presetPanel_;
    QVBoxLayout* presetLayout_;
    PresetGlance presetGlance_;
    ErrorPanel* errorPanel_;
    UpdateNotice* updateNotice_;
    MessageArea* messageArea_;
};

}  // namespace orvane::ui
