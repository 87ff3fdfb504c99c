// The unsaved-changes prompt inside the whole editor: the shell's close and quit requests
// open it, and its three buttons answer them. The daemon is out of reach, so the library is
// the offline store.

#include "editor/link/DaemonLink.h"
#include "editor/show/ExitFlow.h"
#include "editor/ui/ClosePrompt.h"
#include "editor/ui/Editor.h"

#include "tests/editor/link/ConnectionTestSupport.h"
#include "tests/editor/link/TestSupport.h"
#include "tests/editor/show/FakeBridge.h"
#include "tests/editor/ui/EditorWindow.h"
#include "tests/support/Accessibility.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace orvane::ui {
namespace {

using link::testing::waitUntil;

// Every test starts with a library marked as modified, so a close or quit request cannot pass
// without the prompt. The bridge plays the shell in both directions: raise() brings in its
// requests, and commands records what the editor sends back.
struct PromptFixture : ::testing::Test {
    show::testing::FakeBridge bridge;  // outlives the editor, as the shell's does
    testing::EditorWindow shown{link::testing::unusedAddress()};
    ClosePrompt* prompt = nullptr;

    void SetUp() override {
        shown.editor->start(&shown.window, &bridge);
        prompt = shown.window.findChild<ClosePrompt*>();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests use
        // prompt without checking it again.
        ASSERT_NE(prompt, nullptr);
        // An edit the show does not hold yet.
        shown.editor->model().setLibraryModified(true);
    }
    // Matches the visible text exactly. A missing button fails the test but returns only from this
    // helper, so the checks after the call still run.
    void press(const char* text) {
        for (QPushButton* b : prompt->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(text)) return QTest::mouseClick(b, Qt::LeftButton);
        FAIL() << "no button " << text;
    }
    // Looks through all commands recorded so far. The record is not cleared during a test, so once
    // a command was sent this stays true.
    bool approved(const char* command) const {
        return std::find(bridge.commands.begin(), bridge.commands.end(), command) != bridge.commands.end();
    }
};

TEST_F(PromptFixture, DontSaveAfterAQuitApprovesTheQuit) {
    // The prompt is checked straight after raise() with no wait, so it has to open within that
    // call.
    bridge.raise(platform::event::quitRequested);
    ASSERT_TRUE(prompt->isVisible());
    EXPECT_FALSE(approved("approve_quit"));
    press("Don't Save");
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_TRUE(approved("approve_quit"));
    // Quit and close are approved by different commands, and a quit request must not be answered
    // with the other one.
    EXPECT_FALSE(approved("approve_close"));
}

TEST_F(PromptFixture, CancelKeepsTheWindowAndTheNextCloseAsksAgain) {
    bridge.raise(platform::event::closeRequested);
    press("Cancel");
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_FALSE(approved("approve_close"));
    // The library is still modified after Cancel, so the second request has to ask again and not
    // reuse the earlier answer.
    bridge.raise(platform::event::closeRequested);
    EXPECT_TRUE(prompt->isVisible());
}

TEST_F(PromptFixture, SaveWithTheDialogCancelledLeavesThePromptOpenWithoutAnError) {
    bridge.raise(platform::event::closeRequested);
    // No path is queued for the file dialog, which makes it answer as cancelled.
    press("Save");
    // The save has nothing to wait for but the dialog, which answers at once.
    QTest::qWait(300);
    EXPECT_TRUE(prompt->isVisible());
    // A cancelled dialog is a choice and not a failure, so neither error slot may be filled, and
    // the prompt stays for another decision.
    EXPECT_TRUE(shown.editor->errors().closePromptError().isEmpty());
    EXPECT_TRUE(shown.editor->errors().operationError().isEmpty());
    EXPECT_FALSE(approved("approve_close"));
}

TEST_F(PromptFixture, SaveWritesTheShowAndThenCloses) {
    shown.services.fileDialogs.answers.push_back(QStringLiteral("/shows/evening.orvane"));
    bridge.raise(platform::event::closeRequested);
    press("Save");
    // Saving runs through the event loop, so the test waits for the approval, the last step of the
    // flow, and then checks what must have happened on the way.
    ASSERT_TRUE(waitUntil([&] { return approved("approve_close"); }, 10000));
    EXPECT_TRUE(shown.services.textFiles.files.contains(QStringLiteral("/shows/evening.orvane")));
    EXPECT_TRUE(approved("record_recent_file"));
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_FALSE(shown.editor->model().libraryModified());
}

TEST_F(PromptFixture, KeysGoToThePromptOnlyAndEscapeLeavesItOpen) {
    shown.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown.window));
    // The field is found by role and accessible name. A failed search gives null, which is tested
    // before object() is called on it.
    QAccessibleInterface* field = orvane::testing::findAccessible(&shown.window, QAccessible::EditableText, QStringLiteral("ATEM IP address"));
    auto* address = field ? qobject_cast<QLineEdit*>(field->object()) : nullptr;
    ASSERT_NE(address, nullptr);
    QWindow* keyboard = shown.window.windowHandle();
    QTest::mouseClick(address, Qt::LeftButton);
    QTest::keyClick(keyboard, Qt::Key_1);
    // The address holds 1 before the prompt opens, which is the baseline for the keys that follow.
    ASSERT_EQ(address->text(), QStringLiteral("1"));

    bridge.raise(platform::event::closeRequested);
    ASSERT_TRUE(prompt->isVisible());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(QApplication::focusWidget())->text(QAccessible::Name),
              QStringLiteral("Save"));
    QTest::keyClick(keyboard, Qt::Key_2);
    QTest::keyClick(keyboard, Qt::Key_Escape);
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_EQ(address->text(), QStringLiteral("1"));

    // Cancel from the keyboard: two Tabs from Save, then Space.
    QTest::keyClick(keyboard, Qt::Key_Tab);
    QTest::keyClick(keyboard, Qt::Key_Tab);
    QTest::keyClick(keyboard, Qt::Key_Space);
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_FALSE(approved("approve_close"));
    QTest::keyClick(keyboard, Qt::Key_3);
    // The 1 was typed before the prompt and the 3 after it. The 2 typed in between is missing, so
    // it was dropped and not kept for later.
    EXPECT_EQ(address->text(), QStringLiteral("13")) << "the focus is back in the address field";
}

TEST(PromptOverASlowSave, CancelPressedWhileTheSaveCollectsPresetsKeepsTheWindow) {
    // A daemon that holds its answer to the whole-library read until the test releases it.
    link::testing::ScriptedDaemon daemon;
    link::testing::StubResponse held;
    held.hang = true;
    // The key includes the query, so only the whole-library read is held and the plain list of
    // presets can still load at start-up.
    daemon.answers["GET /api/v1/presets?full=true"] = held;
    show::testing::FakeBridge bridge;
    testing::EditorWindow shown{daemon.server.address()};
    shown.editor->start(&shown.window, &bridge);
    auto* prompt = shown.window.findChild<ClosePrompt*>();
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(waitUntil([&] { return shown.editor->daemonLink().presetList().size() == 1; }, 20000));
    shown.editor->model().setLibraryModified(true);
    shown.services.fileDialogs.answers.push_back(QStringLiteral("/shows/late.orvane"));
    const auto press = [&](const char* text) {
        for (QPushButton* b : prompt->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(text)) return QTest::mouseClick(b, Qt::LeftButton);
        FAIL() << "no button " << text;
    };
    const auto approved = [&](const char* command) {
        return std::find(bridge.commands.begin(), bridge.commands.end(), command) != bridge.commands.end();
    };

    bridge.raise(platform::event::closeRequested);
    press("Save");
    // One held request means the save has its path and is waiting for the presets, so Cancel now
    // arrives in the middle of it.
    ASSERT_TRUE(waitUntil([&] { return daemon.server.heldCount() == 1; }, 20000));
    press("Cancel");
    // Cancel closes the prompt at once, while the daemon still holds its answer.
    EXPECT_FALSE(prompt->isVisible());

    daemon.server.releaseHeld(link::testing::json(200, R"({"presets":[{"id":"p1","name":"One"}]})"));
    // Recording the recent file marks the end of the save: Cancel withdraws the close but does not
    // stop the writing.
    ASSERT_TRUE(waitUntil([&] { return approved("record_recent_file"); }, 20000)) << "the save itself finishes";
    // The extra wait gives a late approval the time to appear; a check right after the save could
    // miss one.
    QTest::qWait(200);
    EXPECT_FALSE(approved("approve_close"));
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_TRUE(shown.window.isVisible());

    // The next close asks again; nothing is modified now, so it closes at once.
    bridge.raise(platform::event::closeRequested);
    // This was still false before the second request, so the approval belongs to that request and
    // not to the cancelled one.
    EXPECT_TRUE(approved("approve_close"));
}

}  // namespace
}  // namespace orvane::ui
