#pragma once

// The list endpoint's answer read straight into rows as the text goes by: no tree of the
// whole list, and of each entry only the members a row is read from, so a library of many
// thousand presets costs one pass over the text.

#include "core/base/Result.h"
#include "core/records/SummaryRow.h"

#include <optional>
#include <string_view>
#include <vector>

namespace orvane::link {

// The rows of every entry that can be listed (isListedSummary), in order, or the list's
// own check when the answer is not an array. Nothing when the text is not JSON. When given,
// `onlySummaries` tells whether every entry was a summary that can be listed (an object
// with its boxes, no superSource), so that a full check would keep each entry as it is.
std::optional<Result<std::vector<records::SummaryRow>>> readListAnswer(std::string_view body,
                                                                       bool* onlySummaries = nullptr);

}  // namespace orvane::link
