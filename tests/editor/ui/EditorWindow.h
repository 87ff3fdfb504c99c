#pragma once

#include "editor/ui/Editor.h"
#include "editor/ui/MainFrame.h"
#include "tests/editor/platform/FakeServices.h"

#include <QVBoxLayout>
#include <QWidget>
#include <memory>

namespace orvane::testing {

// The editor filling a window of its own. The frame goes with the editor whose state it
// shows, before the window.
struct EditorWindow {
    explicit EditorWindow(const QString& daemonAddress)
        : editor(std::make_unique<ui::Editor>(services.services(), daemonAddress)) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(editor->frame());
        window.resize(1600, 1000);
        window.show();
    }
    ~EditorWindow() {
        delete editor->frame();
        editor.reset();
    }

    QWidget window;
    platform::fakes::FakeServices services;
    std::unique_ptr<ui::Editor> editor;
};

}  // namespace orvane::testing
