#pragma once

#include "editor/platform/ShellBridge.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace orvane::show {

enum class ExitKind { Close, Quit };

// The editor's answer to the shell's close and quit requests: with nothing unsaved it
// approves at once; otherwise it opens the unsaved-changes prompt, whose buttons come back
// through continueClose, continueQuit or dismissPrompt. Without a bridge (browser mode)
// nothing closes through here.
class ExitFlow : public QObject {
    Q_OBJECT

public:
    // Listens to the shell's two requests when there is a bridge; the bridge outlives this.
    ExitFlow(platform::ShellBridge* bridge, QWidget* window, std::function<bool()> showModified,
             QObject* parent = nullptr);
    ~ExitFlow() override;

    bool closePromptOpen() const { return closePromptOpen_; }
    ExitKind pendingExit() const { return pendingExit_; }
    // Changes each time the prompt opens or is answered: a save started from the prompt
    // goes on to close or quit only while the prompt it answers is still the one open.
    int promptRound() const { return promptRound_; }

    void requestExit(ExitKind kind);
    // Approves the close and asks the shell to close the window.
    void continueClose();
    // Approves the quit; the application ends.
    void continueQuit();
    // Hides the prompt and goes on (its Cancel button).
    void dismissPrompt();
    // Shows the prompt for what pendingExit says, modified or not (the prompt test option).
    void openPrompt();

signals:
    // The prompt should show; pendingExit says what it answers.
    void promptRequested();

private:
    void approve(std::string_view command);

    platform::ShellBridge* bridge_;
    QPointer<QWidget> window_;
    std::function<bool()> showModified_;
    std::vector<int> subscriptions_;
    bool closePromptOpen_ = false;
    int promptRound_ = 0;
    ExitKind pendingExit_ = ExitKind::Close;
};

}  // namespace orvane::show
