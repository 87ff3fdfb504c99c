#include "core/records/StoredLayout.h"

#include <string>

#include "core/motion/MotionSettings.h"

namespace orvane::records {

Result<StoredLayout> readStoredLayout(const nlohmann::ordered_json& superSource, bool requireAll) {
    if (!superSource.is_object()) return Error{"superSource must be an object"};
    const auto boxes = superSource.find("boxes");
    if (boxes == superSource.end() || !boxes->is_array()) return Error{"superSource.boxes must be an array"};
    if (boxes->size() != 4) return Error{"superSource.boxes must hold four boxes, ids 0 to 3"};
    StoredLayout layout{};
    std::array<bool, 4> seen{};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string where = "superSource.boxes[" + std::to_string(i) + "]";
        auto box = motion::readSuperSourceBox((*boxes)[i], where, requireAll);
        if (!box) return Error{box.error()};
        const int id = box->id;
        if (id < 0 || id > 3) return Error{where + ".id must be from 0 to 3"};
        if (seen[id]) return Error{where + ".id repeats box " + std::to_string(id)};
        seen[id] = true;
        layout[id] = box.value();
    }
    return layout;
}

}  // namespace orvane::records
