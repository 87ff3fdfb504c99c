/*
 * Drives ExitFlow with a fake shell and a real window: the test raises a close or quit request,
 * then looks at the commands sent back, the prompt and the window. With nothing unsaved the
 * request is approved at once; with unsaved changes it waits behind a single prompt. The fake
 * calls its listeners directly, so commands can be checked right after raise, while the closing of
 * the window needs a turn of the event loop.
 */
#include "editor/show/ExitFlow.h"

#include "tests/editor/show/FakeBridge.h"

#include <QApplication>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>

namespace orvane::show {
namespace {

using nlohmann::json;
using testing::FakeBridge;

struct ExitFixture : ::testing::Test {
    FakeBridge bridge;
    QWidget window;
    bool modified = false;

    void SetUp() override { window.show(); }
    // The callback reads modified when it is called, so a test can change the flag after making
    // the flow. It holds this, so the flow must not outlive the fixture.
    std::unique_ptr<ExitFlow> flow(platform::ShellBridge* b) {
        return std::make_unique<ExitFlow>(b, &window, [this] { return modified; });
    }
};

TEST_F(ExitFixture, WithNothingUnsavedACloseIsApprovedAndTheWindowClosed) {
    auto exit = flow(&bridge);
    QSignalSpy prompts(exit.get(), &ExitFlow::promptRequested);
    bridge.raise(platform::event::closeRequested);
    EXPECT_EQ(bridge.commands, std::vector<std::string>{"approve_close"});
    EXPECT_FALSE(exit->closePromptOpen());
    EXPECT_EQ(prompts.count(), 0);
    // The window is asked to close once the refused close has been handled.
    EXPECT_TRUE(window.isVisible());
    QApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ExitFixture, WithNothingUnsavedAQuitIsApproved) {
    auto exit = flow(&bridge);
    bridge.raise(platform::event::quitRequested);
    EXPECT_EQ(bridge.commands, std::vector<std::string>{"approve_quit"});
    // Queued events are run first, so a close that was merely posted would show here: a quit
    // approves the exit but does not close the window itself.
    QApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
}

TEST_F(ExitFixture, UnsavedChangesOpenThePromptAndLaterRequestsOnlyRetarget) {
    modified = true;
    auto exit = flow(&bridge);
    QSignalSpy prompts(exit.get(), &ExitFlow::promptRequested);
    bridge.raise(platform::event::closeRequested);
    EXPECT_TRUE(exit->closePromptOpen());
    EXPECT_EQ(exit->pendingExit(), ExitKind::Close);
    EXPECT_EQ(prompts.count(), 1);

    // A second close and then a quit while it shows: it stays open and now answers the quit.
    bridge.raise(platform::event::closeRequested);
    // The pending exit moves from Close to Quit, while the prompt count stays at one because no
    // second prompt is requested.
    bridge.raise(platform::event::quitRequested);
    EXPECT_TRUE(exit->closePromptOpen());
    EXPECT_EQ(exit->pendingExit(), ExitKind::Quit);
    EXPECT_EQ(prompts.count(), 1);
    EXPECT_TRUE(bridge.commands.empty());

    // Cancel: nothing approved, and the next request asks again.
    exit->dismissPrompt();
    QApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    bridge.raise(platform::event::closeRequested);
    EXPECT_EQ(prompts.count(), 2);
    EXPECT_TRUE(bridge.commands.empty());
}

TEST_F(ExitFixture, InBrowserModeNothingClosesThroughHere) {
    // A null bridge stands for running without a shell; both calls must then do nothing, though
    // the flow still has its window.
    auto exit = flow(nullptr);
    exit->requestExit(ExitKind::Close);
    exit->continueQuit();
    QApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(exit->closePromptOpen());
}

TEST_F(ExitFixture, TheSubscriptionsEndWithTheFlow) {
    flow(&bridge).reset();
    EXPECT_EQ(bridge.listeners(), 0u);
    // The event is raised once more after the flow is gone, since a listener left behind would be
    // called on a destroyed object.
    bridge.raise(platform::event::closeRequested);
    EXPECT_TRUE(bridge.commands.empty());
}

}  // namespace
}  // namespace orvane::show
