#pragma once

#include "core/base/Result.h"

#include <QString>

namespace orvane::shell {

// The per-user application data folder named after the bundle identifier, created with
// its parents when missing.
Result<QString> createDataDirectory();

// The folder at `path`, created with its parents when missing. An existing folder is taken
// as it is, writable or not: what is later written there reports its own failure. A folder
// that cannot be created fails with the system's reason.
Result<QString> createDataDirectoryAt(const QString& path);

}  // namespace orvane::shell
