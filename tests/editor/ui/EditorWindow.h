#pragma once

#include "editor/ui/Editor.h"
#include "editor/ui/MainFrame.h"
#include "tests/editor/platform/FakeServices.h"
#include "tests/support/Accessibility.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace orvane::testing {

// The editor filling a window of its own, shown at once or left for the test to show. The
// frame goes with the editor whose state it shows, before the window.
struct EditorWindow {
    enum class Show { Now, Later };
    explicit EditorWindow(const QString& daemonAddress, Show show = Show::Now)
        : editor(std::make_unique<ui::Editor>(services.services(), daemonAddress)) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(editor->frame());
        window.resize(1600, 1000);
        if (show == Show::Now) window.show();
    }
    ~EditorWindow() {
        delete editor->frame();
        editor.reset();
    }

    QWidget window;
    platform::fakes::FakeServices services;
    std::unique_ptr<ui::Editor> editor;
};

// Types the simulator's address into the connection bar and presses Connect, as an operator
// would.
inline void connectToSimulator(QWidget& window) {
    QAccessibleInterface* address = findAccessible(&window, QAccessible::EditableText, QStringLiteral("ATEM IP address"));
    QAccessibleInterface* connectButton = findAccessible(&window, QAccessible::Button, QStringLiteral("Connect"));
    ASSERT_NE(address, nullptr);
    ASSERT_NE(connectButton, nullptr);
    QTest::keyClicks(qobject_cast<QLineEdit*>(address->object()), QStringLiteral("127.0.0.1"));
    QTest::mouseClick(qobject_cast<QPushButton*>(connectButton->object()), Qt::LeftButton);
}

}  // namespace orvane::testing
