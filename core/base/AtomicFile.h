#pragma once

// Replacing a file whole, so that a crash or a failed write never leaves it half written.

#include <filesystem>
#include <string>

#include "core/base/Result.h"

namespace orvane {

// Writes text to path through a temporary file beside it, flushed to disk before the
// rename, so a crash leaves either the old or the new file whole. A failure leaves the
// old file as it was and says which step failed, with the system's reason.
Result<void> writeFileAtomically(const std::filesystem::path& path, const std::string& text);

}  // namespace orvane
