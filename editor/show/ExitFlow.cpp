#include "editor/show/ExitFlow.h"

#include <QTimer>

namespace orvane::show {

ExitFlow::ExitFlow(platform::ShellBridge* bridge, QWidget* window, std::function<bool()> showModified,
                   QObject* parent)
    : QObject(parent), bridge_(bridge), window_(window), showModified_(std::move(showModified)) {
    if (!bridge_) return;
    const std::pair<std::string_view, ExitKind> requests[] = {
        {platform::event::closeRequested, ExitKind::Close},
        {platform::event::quitRequested, ExitKind::Quit},
    };
    for (const auto& [event, kind] : requests) {
        const auto id = bridge_->listen(event, [this, kind](const nlohmann::json&) { requestExit(kind); });
        if (id) subscriptions_.push_back(*id);
    }
}

ExitFlow::~ExitFlow() {
    if (bridge_)
        for (int id : subscriptions_) bridge_->unlisten(id);
}

void ExitFlow::requestExit(ExitKind kind) {
    pendingExit_ = kind;
    if (closePromptOpen_) return;  // the open prompt now answers this request
    if (showModified_ && showModified_()) {
        openPrompt();
        return;
    }
    if (kind == ExitKind::Quit) continueQuit();
    else continueClose();
}

void ExitFlow::continueClose() {
    if (!bridge_) {
        closePromptOpen_ = false;
        return;
    }
    approve(platform::command::approveClose);
    // Queued: the refused close that led here is still being handled, and a window does not
    // take a second close request while it handles one.
    if (window_) QTimer::singleShot(0, window_, [window = window_] {
        if (window) window->close();
    });
}

void ExitFlow::continueQuit() {
    if (!bridge_) {
        closePromptOpen_ = false;
        return;
    }
    approve(platform::command::approveQuit);
}

void ExitFlow::dismissPrompt() {
    closePromptOpen_ = false;
    ++promptRound_;
}

void ExitFlow::openPrompt() {
    closePromptOpen_ = true;
    ++promptRound_;
    emit promptRequested();
}

void ExitFlow::approve(std::string_view command) {
    // Neither approval can fail; the shell answers nothing.
    (void)bridge_->invoke(command, nlohmann::json::object());
}

}  // namespace orvane::show
