#pragma once

// A library list entry kept small: the summary's texts and up to four boxes as plain
// ints, so a library of many thousand presets costs little memory and no JSON tree.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/base/Result.h"
#include "core/geometry/BoxModel.h"

namespace orvane::records {

struct SummaryRow {
    static constexpr int kMaxBoxes = 4;

    std::string id;
    std::string name;
    std::string createdAt;
    // The summary's source record as compact JSON text: passed through, never read.
    std::string source;
    // The boxes in the summary's order; only the first count are set.
    geometry::SuperSourceBox boxes[kMaxBoxes]{};
    int boxCount = 0;

    friend bool operator==(const SummaryRow&, const SummaryRow&) = default;
};

// A summary as the daemon or the offline store gives it: an object with a string id.
// A missing or non-string name or time reads as empty; a box that is not readable is
// left out of the picture rather than refusing the whole entry.
Result<SummaryRow> readSummaryRow(const nlohmann::ordered_json& summary);
// Every readable entry of a summary array, in order; entries without a string id are
// skipped.
std::vector<SummaryRow> readSummaryRows(const nlohmann::ordered_json& summaries);

}  // namespace orvane::records
