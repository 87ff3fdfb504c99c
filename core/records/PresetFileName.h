#pragma once

// The file name an exported preset is offered under.

#include <string>
#include <string_view>

namespace orvane::records {

// Each run of characters other than ASCII letters and digits becomes one "-", one "-" is
// taken off each end, "preset" stands in for nothing left, and ".json" follows. Case is kept.
std::string presetFileName(std::string_view name);

}  // namespace orvane::records
