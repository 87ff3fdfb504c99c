#pragma once

// The named commands and events between the editor and the native shell. The editor
// holds a pointer to a bridge; a null pointer means the editor runs without the shell.

#include "core/base/Result.h"

#include <array>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace orvane::platform {

namespace command {
inline constexpr std::string_view approveClose = "approve_close";
inline constexpr std::string_view approveQuit = "approve_quit";
inline constexpr std::string_view getMostRecentFile = "get_most_recent_file";
inline constexpr std::string_view recordRecentFile = "record_recent_file";
inline constexpr std::string_view getAppVersion = "get_app_version";
}  // namespace command

namespace event {
inline constexpr std::string_view menuOpenShow = "native-menu-open-show";
inline constexpr std::string_view menuSaveShow = "native-menu-save-show";
inline constexpr std::string_view menuOpenRecent = "native-menu-open-recent";
inline constexpr std::string_view menuCheckForUpdates = "native-menu-check-for-updates";
inline constexpr std::string_view quitRequested = "native-quit-requested";
inline constexpr std::string_view closeRequested = "native-close-requested";
inline constexpr std::array<std::string_view, 6> all = {
    menuOpenShow, menuSaveShow, menuOpenRecent, menuCheckForUpdates, quitRequested, closeRequested};
}  // namespace event

class ShellBridge {
public:
    using Handler = std::function<void(const nlohmann::json& payload)>;
    virtual ~ShellBridge() = default;

    // The command's answer (null for nothing), or its error text. Unknown names are refused.
    virtual Result<nlohmann::json> invoke(std::string_view command, const nlohmann::json& args) = 0;

    // A subscription id, or an error for an unknown event name.
    virtual Result<int> listen(std::string_view event, Handler handler) = 0;
    virtual void unlisten(int subscription) = 0;
};

}  // namespace orvane::platform
