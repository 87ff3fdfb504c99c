#pragma once

#include "core/base/Result.h"

#include <QString>

namespace orvane::shell {

// The per-user application data folder named after the bundle identifier, created with
// its parents when missing.
Result<QString> createDataDirectory();

}  // namespace orvane::shell
