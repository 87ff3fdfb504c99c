#include "shell/NativeBridge.h"

#include "shell/Identity.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace orvane::shell {

namespace cmd = platform::command;

NativeBridge::NativeBridge(CloseState& closeState, QuitFunction quit)
    : closeState_(closeState), quit_(std::move(quit)) {}

Result<nlohmann::json> NativeBridge::invoke(std::string_view command, const nlohmann::json& args) {
    if (command == cmd::approveClose) {
        closeState_.approve();
        return nlohmann::json();
    }
    if (command == cmd::approveQuit) {
        quit_(0);
        return nlohmann::json();
    }
    if (command == cmd::getMostRecentFile) return mostRecentFile();
    if (command == cmd::recordRecentFile) {
        // Checked before anything changes. Until the list is kept, say so rather than
        // answer success for a file that is not recorded.
        if (!args.is_object() || !args.contains("path") || !args["path"].is_string())
            return Error{"record_recent_file needs a string argument 'path'"};
        return Error{"Recent files are not recorded yet"};
    }
    if (command == cmd::getAppVersion) return nlohmann::json(kVersion);
    return Error{"Unknown command: " + std::string(command)};
}

Result<nlohmann::json> NativeBridge::mostRecentFile() const {
    if (!recentFiles_) return nlohmann::json();
    for (const std::string& file : recentFiles_->files()) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) return nlohmann::json(file);
    }
    return nlohmann::json();
}

Result<int> NativeBridge::listen(std::string_view event, Handler handler) {
    if (std::find(platform::event::all.begin(), platform::event::all.end(), event) ==
        platform::event::all.end())
        return Error{"Unknown event: " + std::string(event)};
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
    for (const Handler& handler : handlers) handler(payload);
    return static_cast<int>(handlers.size());
}

}  // namespace orvane::shell
