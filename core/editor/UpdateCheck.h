#pragma once

// What an update check makes of the published version: whether it is newer than the
// running one, and what the update notice then holds.

#include <optional>
#include <string>
#include <string_view>

namespace orvane::ui {

// What the update notice shows: a newer version with its download link, or a message.
struct UpdateState {
    std::optional<std::string> newerVersion;
    std::optional<std::string> message;
    bool dismissed = false;
    friend bool operator==(const UpdateState&, const UpdateState&) = default;
};

// The manifest's `version`, when the text is a JSON object whose `version` is a non-empty
// string; none otherwise, and the check stops silently.
std::optional<std::string> manifestVersion(std::string_view manifestText);

// Compared part by part along the published version's dot-separated parts (a missing
// running part counts as 0, an empty part as 0): the first part that differs by a number
// decides. A part that is not a number decides nothing, so "1.0.7b" is not newer than
// 1.0.6 while "v1.0.7" is.
bool isNewerVersion(std::string_view published, std::string_view running);

// The state after a check that read `published`: a newer version is offered; otherwise a
// check the operator asked for says the running version is up to date, and the start-up
// check changes nothing. Either change shows a notice that was dismissed.
void takeCheckResult(UpdateState& state, const std::string& published, const std::string& running,
                     bool userRequested);

}  // namespace orvane::ui
