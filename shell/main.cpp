/*
 * Hands the command line to runShell and returns its exit status.
 */
#include "shell/ShellApp.h"

int main(int argc, char** argv) { return orvane::shell::runShell(argc, argv); }
