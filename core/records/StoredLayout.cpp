#include "core/records/StoredLayout.h"

#include <algorithm>
#include <string>

#include "core/motion/MotionSettings.h"

namespace orvane::records {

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
    std::stable_sort(layout.begin(), layout.end(),
                     [](const geometry::SuperSourceBox& a, const geometry::SuperSourceBox& b) { return a.id < b.id; });
    for (std::size_t i = 0; i < 4; ++i) layout[i].id = static_cast<int>(i);
    return layout;
}

}  // namespace orvane::records
