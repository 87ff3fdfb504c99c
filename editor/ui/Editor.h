#pragma once

#include "editor/link/DaemonClient.h"
#include "editor/platform/Services.h"
#include "core/editor/EditorModel.h"
#include "editor/widgets/ErrorSlots.h"
#include "editor/ui/UpdateChecker.h"

#include <QObject>
#include <memory>


namespace orvane::link {
class DaemonLink;
}

namespace orvane::canvas {
class CanvasPreview;
class CanvasView;
}

namespace orvane::platform {
class ShellBridge;
}

namespace orvane::show {
class ExitFlow;
class ShowDocument;
}

namespace orvane::ui::library {
class PresetPanel;
}

namespace orvane::ui {

class ApplyAction;
class MainFrame;

// The editor inside the main window: owns the editor's state and every panel, and starts
// them in order.
class Editor : public QObject {
    Q_OBJECT

public:
    // The daemon at its usual address unless told another (tests run it on a free port).
    // The update server is the one Orvane was built with unless told another.
    explicit Editor(platform::Services services, QString daemonAddress = link::kDefaultDaemonAddress,
                    QString updateServer = kDefaultUpdateServer);
    ~Editor() override;

    ErrorSlots& errors() { return errors_; }
    presets::EditorModel& model() { return model_; }
    link::DaemonLink& daemonLink() { return *daemonLink_; }
    // Apply and the recall summary it leaves (for the preset panel).
    ApplyAction& applyAction() { return *apply_; }
    canvas::CanvasPreview* preview() const { return preview_; }
    // The window content; the window takes ownership when it is placed.
    MainFrame* frame() const { return frame_; }
    // The preset library panel, once start() has made it.
    library::PresetPanel* presetPanel() const { return presetPanel_; }

    // The shell's way to start the daemon again (none in browser mode); must outlive the
    // editor.
    void setDaemonStarter(platform::DaemonStarter* starter);
    // Runs the start-up steps once the frame sits in its window. A null bridge is browser mode;
    // there, openClosePrompt shows the unsaved-changes prompt at once, to try it out.
    void start(QWidget* window, platform::ShellBridge* bridge = nullptr, bool openClosePrompt = false);
    // The answer to close and quit requests; exists once started.
    show::ExitFlow* exitFlow() const { return exitFlow_; }
    // Show open and save; exists once started.
    show::ShowDocument* showDocument() const { return showDocument_; }
    // The silent start-up update check, with a shell only. The shell runs it once the window
    // has shown its first frame: setting up the secure network stack takes a while.
    void checkForUpdatesAtStart();

private:
    void createClosePrompt(QWidget* window);
    void createUpdateChecker(platform::ShellBridge& bridge);
    void createCanvas();
    // Below the first screen, the art and border come once the window has shown.
    void createInspector(QWidget* window);
    void createPresetPanel();

    platform::Services services_;
    QString updateServer_;
    ErrorSlots errors_;
    presets::EditorModel model_;
    std::unique_ptr<link::DaemonLink> daemonLink_;
    MainFrame* frame_;
    canvas::CanvasView* canvas_ = nullptr;
    canvas::CanvasPreview* preview_ = nullptr;
    ApplyAction* apply_;
    show::ExitFlow* exitFlow_ = nullptr;
    show::ShowDocument* showDocument_ = nullptr;
    library::PresetPanel* presetPanel_ = nullptr;
    UpdateChecker* updateChecker_ = nullptr;
};

}  // namespace orvane::ui
