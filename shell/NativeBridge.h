#pragma once

#include "editor/platform/ShellBridge.h"
#include "shell/ShellState.h"

#include <functional>
#include <map>
#include <memory>

namespace orvane::shell {

// The shell's side of the bridge: routes the five commands and broadcasts the six events.
class NativeBridge final : public platform::ShellBridge {
public:
    using QuitFunction = std::function<void(int status)>;

    NativeBridge(CloseState& closeState, QuitFunction quit);

    // Set once the setup step has loaded the list and built the menu from it.
    void setRecentFiles(RecentFilesState* recentFiles, RecentFilesState::MenuRebuild rebuildMenu) {
        recentFiles_ = recentFiles;
        rebuildMenu_ = std::move(rebuildMenu);
    }

    Result<nlohmann::json> invoke(std::string_view command, const nlohmann::json& args) override;
    Result<int> listen(std::string_view event, Handler handler) override;
    void unlisten(int subscription) override;

    // Sends an event to every listener of that name; the number of listeners reached.
    int broadcast(std::string_view event, const nlohmann::json& payload);

    // The menu handler: turns the chosen item's identifier into its event; items that are
    // not the shell's own, and recent items naming no entry, do nothing.
    void menuChosen(std::string_view id);

private:
    struct Subscription {
        std::string event;
        Handler handler;
    };

    Result<nlohmann::json> recordRecentFile(const nlohmann::json& args);

    CloseState& closeState_;
    QuitFunction quit_;
    RecentFilesState* recentFiles_ = nullptr;
    RecentFilesState::MenuRebuild rebuildMenu_;
    std::map<int, Subscription> subscriptions_;
    int nextSubscription_ = 1;
};

}  // namespace orvane::shell
