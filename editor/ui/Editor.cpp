#include "editor/ui/Editor.h"

#include "editor/ui/KeyHandler.h"
#include "editor/ui/MainFrame.h"

namespace orvane::ui {

Editor::Editor(platform::ShellBridge* bridge, platform::Services services, EditorOptions options)
    : bridge_(bridge), services_(services), options_(options), frame_(new MainFrame(errors_)) {}

Editor::~Editor() = default;

QWidget* Editor::takeFrame() { return frame_; }

void Editor::start(QWidget* window) {
    // The window-wide keys; until the canvas exists no box is selected, so none acts.
    keyHandler_ = std::make_unique<KeyHandler>(window, KeyTargets{[] { return false; }, {}, {}, {}});
}

}  // namespace orvane::ui
