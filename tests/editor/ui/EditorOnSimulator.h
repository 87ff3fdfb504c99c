#pragma once

// The editor in its window, connected through its bar to atem-sim behind the real daemon.

#include "editor/link/DaemonLink.h"
#include "editor/ui/ConnectionBar.h"
#include "editor/ui/Editor.h"

#include "tests/editor/link/DaemonProcess.h"
#include "tests/editor/link/TestSupport.h"
#include "tests/editor/ui/EditorWindow.h"
#include "tests/editor/ui/SimProcess.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

namespace orvane::testing {

struct EditorOnSimulator {
    SimProcess sim;
    link::testing::DaemonProcess daemon;
    // Goes first, before the daemon and the simulator.
    std::unique_ptr<EditorWindow> shown;

    void connect(const QStringList& simArguments = {}) {
        ASSERT_TRUE(sim.start(simArguments));
        ASSERT_TRUE(daemon.start(0, sim.daemonEnvironment()));
        shown = std::make_unique<EditorWindow>(daemon.address());
        shown->editor->start(&shown->window);
        auto* bar = shown->window.findChild<ui::ConnectionBar*>();
        ASSERT_NE(bar, nullptr);
        ASSERT_NO_FATAL_FAILURE(connectToSimulator(shown->window));
        ASSERT_TRUE(link::testing::waitUntil(
            [&] { return bar->indicatorText()->text() == QStringLiteral("Connected: ATEM Simulated 4 M/E"); }, 30000))
            << bar->indicatorText()->text().toStdString();
    }
};

}  // namespace orvane::testing
