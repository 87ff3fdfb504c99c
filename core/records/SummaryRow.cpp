/*
 * Turns preset summaries into list rows, refusing only what has no string id; a name or creation
 * time that is missing or not a string becomes empty text. readSummaryRows drops the refused
 * entries and keeps the rest in order, so one bad entry does not cost the list.
 */
#include "core/records/SummaryRow.h"

#include "core/motion/MotionSettings.h"

namespace orvane::records {

using Json = nlohmann::ordered_json;

namespace {

std::string textMember(const Json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

Result<SummaryRow> readSummaryRow(const Json& summary) {
    if (!summary.is_object()) return Error{"A preset summary must be an object"};
    const auto id = summary.find("id");
    if (id == summary.end() || !id->is_string()) return Error{"A preset summary must have a string id"};
    SummaryRow row;
    row.id = id->get<std::string>();
    row.name = textMember(summary, "name");
    row.createdAt = textMember(summary, "createdAt");
    if (const auto source = summary.find("source"); source != summary.end())
        row.source = source->dump(-1, ' ', false, Json::error_handler_t::replace);
    if (const auto boxes = summary.find("boxes"); boxes != summary.end() && boxes->is_array()) {
        for (const Json& box : *boxes) {
            if (row.boxCount == SummaryRow::kMaxBoxes) break;
            auto read = motion::readSuperSourceBox(box, "summary box");
            // An unreadable box is passed over without counting, so the filled boxes have no gaps,
            // and the limit applies to boxes read, not to array entries.
            if (read) row.boxes[row.boxCount++] = *read;
        }
    }
    return row;
}

std::vector<SummaryRow> readSummaryRows(const Json& summaries) {
    std::vector<SummaryRow> rows;
    if (!summaries.is_array()) return rows;
    rows.reserve(summaries.size());
    for (const Json& summary : summaries) {
        auto row = readSummaryRow(summary);
        if (row) rows.push_back(std::move(row).value());
    }
    return rows;
}

}  // namespace orvane::records
