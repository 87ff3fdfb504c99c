#pragma once

#include "editor/link/DaemonClient.h"
#include "editor/platform/Services.h"
#include "core/editor/EditorModel.h"
#include "editor/ui/ErrorSlots.h"

#include <QObject>
#include <memory>


namespace orvane::link {
class DaemonLink;
}

namespace orvane::canvas {
class CanvasView;
}

namespace orvane::ui::library {
class PresetPanel;
}

namespace orvane::ui {

class MainFrame;

// The editor inside the main window: owns the editor's state and every panel, and starts
// them in order.
class Editor : public QObject {
    Q_OBJECT

public:
    // The daemon at its usual address unless told another (tests run it on a free port).
    explicit Editor(platform::Services services, QString daemonAddress = link::kDefaultDaemonAddress);
    ~Editor() override;

    ErrorSlots& errors() { return errors_; }
    presets::EditorModel& model() { return model_; }
    link::DaemonLink& daemonLink() { return *daemonLink_; }
    // The window content; the window takes ownership when it is placed.
    MainFrame* frame() const { return frame_; }
    // The preset library panel, once start() has made it.
    library::PresetPanel* presetPanel() const { return presetPanel_; }

    // Runs the start-up steps once the frame sits in its window.
    void start(QWidget* window);

private:
    void createCanvas();
    void createInspector();
    void createPresetPanel();

    platform::Services services_;
    ErrorSlots errors_;
    presets::EditorModel model_;
    std::unique_ptr<link::DaemonLink> daemonLink_;
    MainFrame* frame_;
    canvas::CanvasView* canvas_ = nullptr;
    library::PresetPanel* presetPanel_ = nullptr;
};

}  // namespace orvane::ui
