/*
 * Reads the four boxes either from parsed JSON or straight from compact text. Both ways end in
 * inIdOrder, so they share one rule for order and ids. The text way is a chain of small readers,
 * each taking its piece from the front of the view and failing on the first unexpected byte. Such
 * a failure is not an error but a sign that the text needs the parser.
 */
#include "core/records/StoredLayout.h"

#include <algorithm>
#include <string>

#include "core/motion/MotionSettings.h"

namespace orvane::records {

namespace {

// Box i is the i-th by id; equal ids keep their stored order.
StoredLayout inIdOrder(StoredLayout layout) {
    std::stable_sort(layout.begin(), layout.end(),
                     [](const geometry::SuperSourceBox& a, const geometry::SuperSourceBox& b) { return a.id < b.id; });
    // Renumbering has to follow the sort, which compares the old ids. Stored ids 3, 1, 1, 0 are
    // sorted to 0, 1, 1, 3 and then become 0, 1, 2, 3.
    for (std::size_t i = 0; i < 4; ++i) layout[i].id = static_cast<int>(i);
    return layout;
}

// Reads from the front of text, moving past what it read.
bool takeText(std::string_view& text, std::string_view expected) {
    if (!text.starts_with(expected)) return false;
    text.remove_prefix(expected.size());
    return true;
}

// A whole number as the writer writes it (no leading zero), of at most nine digits so that
// it fits an int as it stands.
bool takeWhole(std::string_view& text, int& out) {
    // The sign is taken even when no valid number follows, so after a failed read the text cannot
    // be tried again from the same place.
    const bool negative = takeText(text, "-");
    std::size_t digits = 0;
    int value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        // Checked before the next digit is added: a tenth digit is refused, and so is one after a
        // leading zero, so 0 passes and 07 does not. In 1.5 the reading stops at the point, which
        // the next expected text then refuses.
        if (digits == 9 || (digits == 1 && value == 0)) return false;
        value = value * 10 + (text[digits] - '0');
        ++digits;
    }
    if (digits == 0) return false;
    text.remove_prefix(digits);
    out = negative ? -value : value;
    return true;
}

bool takeFlag(std::string_view& text, bool& out) {
    // out is also false when neither word is there, so only the return value tells whether a flag
    // was read.
    out = takeText(text, "true");
    return out || takeText(text, "false");
}

}  // namespace

Result<StoredLayout> readStoredLayout(const nlohmann::ordered_json& superSource, bool strict) {
    if (!superSource.is_object()) return Error{"superSource must be an object"};
    const auto boxes = superSource.find("boxes");
    if (boxes == superSource.end() || !boxes->is_array()) return Error{"superSource.boxes must be an array"};
    if (boxes->size() != 4) return Error{"superSource.boxes must hold four boxes, ids 0 to 3"};
    const Mistyped mistyped = strict ? Mistyped::Refuse : Mistyped::AsAbsent;
    StoredLayout layout{};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string where = "superSource.boxes[" + std::to_string(i) + "]";
        auto box = motion::readSuperSourceBox((*boxes)[i], where, strict, mistyped);
        if (!box) return Error{box.error()};
        layout[i] = box.value();
    }
    return inIdOrder(layout);
}

std::optional<StoredLayout> readWrittenLayout(std::string_view text) {
    StoredLayout layout{};
    for (std::size_t i = 0; i < 4; ++i) {
        geometry::SuperSourceBox& box = layout[i];
        // The && chain stops at the first mismatch and fixes the order of the pieces, so a space
        // or a swapped member ends the quick read.
        const bool read = takeText(text, i == 0 ? "[{\"id\":" : ",{\"id\":") && takeWhole(text, box.id) &&
                          takeText(text, ",\"enabled\":") && takeFlag(text, box.enabled) &&
                          takeText(text, ",\"source\":") && takeWhole(text, box.source) &&
                          takeText(text, ",\"x\":") && takeWhole(text, box.x) &&
                          takeText(text, ",\"y\":") && takeWhole(text, box.y) &&
                          takeText(text, ",\"size\":") && takeWhole(text, box.size) &&
                          takeText(text, ",\"cropTop\":") && takeWhole(text, box.cropTop) &&
                          takeText(text, ",\"cropRight\":") && takeWhole(text, box.cropRight) &&
                          takeText(text, ",\"cropBottom\":") && takeWhole(text, box.cropBottom) &&
                          takeText(text, ",\"cropLeft\":") && takeWhole(text, box.cropLeft) && takeText(text, "}");
        if (!read) return std::nullopt;
    }
    // Anything but the closing bracket is refused, including a fifth box or trailing space.
    if (text != "]") return std::nullopt;
    return inIdOrder(layout);
}

}  // namespace orvane::records
