#pragma once

// A shell for editor tests: records the commands it is given, answers them as told (null by
// default), and lets the test raise the shell's events.

#include "editor/platform/ShellBridge.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orvane::show::testing {

class FakeBridge : public platform::ShellBridge {
public:
    std::vector<std::string> commands;
    std::vector<nlohmann::json> arguments;
    std::map<std::string, Result<nlohmann::json>, std::less<>> answers;

    Result<nlohmann::json> invoke(std::string_view command, const nlohmann::json& args) override {
        commands.emplace_back(command);
        arguments.push_back(args);
        if (const auto answer = answers.find(command); answer != answers.end()) return answer->second;
        return nlohmann::json();
    }
    Result<int> listen(std::string_view event, Handler handler) override {
        handlers_[next_] = {std::string(event), std::move(handler)};
        return next_++;
    }
    void unlisten(int subscription) override { handlers_.erase(subscription); }

    void raise(std::string_view event, const nlohmann::json& payload = nullptr) {
        const auto handlers = handlers_;  // a handler may unsubscribe
        for (const auto& [id, h] : handlers)
            if (h.first == event) h.second(payload);
    }
    std::size_t listeners() const { return handlers_.size(); }

private:
    std::map<int, std::pair<std::string, Handler>> handlers_;
    int next_ = 1;
};

}  // namespace orvane::show::testing
