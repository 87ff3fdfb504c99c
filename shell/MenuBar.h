#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QMainWindow;

namespace orvane::shell {

using MenuChoice = std::function<void(std::string_view id)>;

// Builds the whole menu bar afresh for this recent list and puts it on the window in place
// of the old one. Choosing one of the shell's own items calls onChoice with its identifier
// (also the action's object name); the platform's standard items act by themselves.
void installMenuBar(QMainWindow& window, const std::vector<std::string>& recentFiles, const MenuChoice& onChoice);

}  // namespace orvane::shell
