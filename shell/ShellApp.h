#pragma once

#include "core/base/Result.h"

#include <QStringList>

namespace orvane::shell {

struct LaunchOptions {
    bool noShell = false;           // run the editor alone, as in a browser
    bool debugDirtyPrompt = false;  // open the unsaved-changes prompt at start-up
    bool reportStartup = false;     // print the time to the first painted frame
};

// Reads the command line; an error for an unknown option.
Result<LaunchOptions> parseLaunchOptions(const QStringList& arguments);

// Runs the program until it ends; the process exit status.
int runShell(int argc, char** argv);

}  // namespace orvane::shell
