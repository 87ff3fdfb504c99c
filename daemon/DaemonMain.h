#pragma once

namespace orvane::daemon {

// Parses the command line and the environment, opens the library and serves until a
// signal ends it. Returns the process's exit code.
int daemonMain(int argc, char** argv);

}  // namespace orvane::daemon
