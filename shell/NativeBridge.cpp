/*
 * Links the editor and the shell in both directions. The editor calls invoke with a command name
 * for a JSON answer and registers handlers through listen; the shell calls broadcast, or
 * menuChosen for a menu item, to run the handlers of one event. The recent files list arrives
 * later through setRecentFiles; until then, asking for the latest file answers null and recording
 * one fails.
 */
#include "shell/NativeBridge.h"

#include "shell/Identity.h"
#include "shell/MenuIds.h"
#include "shell/RecentItemId.h"

#include <algorithm>
#include <vector>

namespace orvane::shell {

namespace cmd = platform::command;

NativeBridge::NativeBridge(CloseState& closeState, QuitFunction quit)
    : closeState_(closeState), quit_(std::move(quit)) {}

Result<nlohmann::json> NativeBridge::invoke(std::string_view command, const nlohmann::json& args) {
    if (command == cmd::approveClose) {
        // Only notes the approval; the window is not closed here.
        closeState_.approve();
        return nlohmann::json();
    }
    if (command == cmd::approveQuit) {
        quit_(0);
        return nlohmann::json();
    }
    if (command == cmd::getMostRecentFile) {
        const auto file = recentFiles_ ? recentFiles_->mostRecentExisting() : std::nullopt;
        return file ? nlohmann::json(*file) : nlohmann::json();
    }
    if (command == cmd::recordRecentFile) return recordRecentFile(args);
    if (command == cmd::getAppVersion) return nlohmann::json(kVersion);
    return Error{"Unknown command: " + std::string(command)};
}

Result<nlohmann::json> NativeBridge::recordRecentFile(const nlohmann::json& args) {
    // Checked before anything changes.
    if (!args.is_object() || !args.contains("path") || !args["path"].is_string())
        return Error{"record_recent_file needs a string argument 'path'"};
    if (!recentFiles_) return Error{"The recent files list is not loaded"};
    if (auto recorded = recentFiles_->record(args["path"].get<std::string>(), rebuildMenu_); !recorded)
        return Error{recorded.error()};
    return nlohmann::json();
}

Result<int> NativeBridge::listen(std::string_view event, Handler handler) {
    if (std::find(platform::event::all.begin(), platform::event::all.end(), event) ==
        platform::event::all.end())
        return Error{"Unknown event: " + std::string(event)};
    // Numbers count up from 1 and an erased one is not handed out again, so a late unlisten cannot
    // remove another listener.
    const int id = nextSubscription_++;
    subscriptions_.emplace(id, Subscription{std::string(event), std::move(handler)});
    return id;
}

void NativeBridge::unlisten(int subscription) { subscriptions_.erase(subscription); }

int NativeBridge::broadcast(std::string_view event, const nlohmann::json& payload) {
    // Copy first: a handler may subscribe or unsubscribe while we walk the list.
    std::vector<Handler> handlers;
    for (const auto& [id, sub] : subscriptions_)
        if (sub.event == event) handlers.push_back(sub.handler);
    // Handlers run in the order they subscribed. One removed during this loop is still called this
    // time, and one added waits for the next broadcast.
    for (const Handler& handler : handlers) handler(payload);
    return static_cast<int>(handlers.size());
}

// A recent item's identifier yields only a position, which is looked up in the current list. A
// position past its end, or a choice made before the list is set, sends nothing.
void NativeBridge::menuChosen(std::string_view id) {
    if (id == menu::openShow) broadcast(platform::event::menuOpenShow, nullptr);
    else if (id == menu::saveShow) broadcast(platform::event::menuSaveShow, nullptr);
    else if (id == menu::checkForUpdates) broadcast(platform::event::menuCheckForUpdates, nullptr);
    else if (id == menu::quit) broadcast(platform::event::quitRequested, nullptr);
    else if (const auto index = recentItemIndex(id); index && recentFiles_) {
        // The list as it is now: it and the menu are always rebuilt together.
        if (const auto file = recentFiles_->entry(*index))
            broadcast(platform::event::menuOpenRecent, *file);
    }
}

}  // namespace orvane::shell
