#pragma once

// The command line that recalls a stored preset live, as the preset row's menu copies it
// for a control panel or a terminal.

#include <QString>

namespace orvane::ui::library {

// A curl command posting {"live": true} to `recallAddress`, quoted for a POSIX shell.
QString recallCommand(const QString& recallAddress);

}  // namespace orvane::ui::library
