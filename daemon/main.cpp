/*
 * Passes the arguments to daemonMain and exits with its result.
 */
#include "daemon/DaemonMain.h"

int main(int argc, char** argv) { return orvane::daemon::daemonMain(argc, argv); }
