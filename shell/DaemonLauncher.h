#pragma once

#include "core/base/Result.h"

#include <QString>

namespace orvane::shell {

// Starts the daemon beside the program with no arguments and the two paths into the data
// folder added to the environment. Nothing of the child is kept.
Result<void> launchDaemon(const QString& programFolder, const QString& dataDirectory);

}  // namespace orvane::shell
