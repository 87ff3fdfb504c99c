#pragma once

#include "editor/platform/Services.h"
#include "editor/platform/ShellBridge.h"
#include "editor/ui/ErrorSlots.h"

#include <QObject>
#include <memory>

namespace orvane::ui {

class KeyHandler;
class MainFrame;

struct EditorOptions {
    // Opens the unsaved-changes prompt at start-up, to test it without a shell.
    bool debugDirtyPrompt = false;
};

// The editor inside the main window: builds the frame and starts every piece in order.
class Editor : public QObject {
    Q_OBJECT

public:
    // A null bridge runs the editor without the native shell.
    Editor(platform::ShellBridge* bridge, platform::Services services, EditorOptions options);
    ~Editor() override;

    bool hasShellBridge() const { return bridge_ != nullptr; }
    const EditorOptions& options() const { return options_; }
    ErrorSlots& errors() { return errors_; }
    MainFrame* frame() const { return frame_; }

    // Builds the frame (owned by the caller once taken) and runs the start-up steps.
    QWidget* takeFrame();
    void start(QWidget* window);

private:
    platform::ShellBridge* bridge_;
    platform::Services services_;
    EditorOptions options_;
    ErrorSlots errors_;
    MainFrame* frame_;
    std::unique_ptr<KeyHandler> keyHandler_;
};

}  // namespace orvane::ui
