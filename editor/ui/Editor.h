#pragma once

#include "editor/platform/Services.h"
#include "editor/platform/ShellBridge.h"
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

namespace orvane::ui {

class MainFrame;

struct EditorOptions {
    // Opens the unsaved-changes prompt at start-up, to test it without a shell.
    bool debugDirtyPrompt = false;
    // Where the daemon listens.
    QString daemonAddress = QStringLiteral("http://127.0.0.1:8090");
};

// The editor inside the main window: owns the editor's state and every panel, and starts
// them in order.
class Editor : public QObject {
    Q_OBJECT

public:
    // A null bridge runs the editor without the native shell.
    Editor(platform::ShellBridge* bridge, platform::Services services, EditorOptions options);
    ~Editor() override;

    bool hasShellBridge() const { return bridge_ != nullptr; }
    const EditorOptions& options() const { return options_; }
    ErrorSlots& errors() { return errors_; }
    presets::EditorModel& model() { return model_; }
    link::DaemonLink& daemonLink() { return *daemonLink_; }
    // The window content; the window takes ownership when it is placed.
    MainFrame* frame() const { return frame_; }

    // Runs the start-up steps once the frame sits in its window.
    void start(QWidget* window);

private:
    void createCanvas();

    platform::ShellBridge* bridge_;
    platform::Services services_;
    EditorOptions options_;
    ErrorSlots errors_;
    presets::EditorModel model_;
    std::unique_ptr<link::DaemonLink> daemonLink_;
    MainFrame* frame_;
    canvas::CanvasView* canvas_ = nullptr;
};

}  // namespace orvane::ui
