/*
 * Supplies the shell's names, version and window size as compile-time constants.
 */
#pragma once

#include "core/base/DataFolder.h"

namespace orvane::shell {

inline constexpr const char* kProductName = "Orvane";
inline constexpr const char* kVersion = "1.0.6";
inline constexpr const char* kMainWindowLabel = "main";
inline constexpr const char* kMainWindowTitle = "Orvane";
inline constexpr int kMainWindowWidth = 800;
inline constexpr int kMainWindowHeight = 600;
// A bare file name; DaemonLauncher joins it to the program folder.
inline constexpr const char* kDaemonExecutable = "orvane-daemon";

}  // namespace orvane::shell
