#include "tools/atem-sim/PanelCommand.h"

#include <charconv>
#include <string>
#include <vector>

#include "core/geometry/BoxModel.h"
#include "core/switcher/SwitcherModel.h"

namespace orvane::atemsim {

using namespace orvane::switcher;

namespace {

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (true) {
        pos = line.find_first_not_of(" \t\r", pos);
        if (pos == std::string_view::npos) return out;
        const std::size_t end = line.find_first_of(" \t\r", pos);
        out.push_back(line.substr(pos, end == std::string_view::npos ? end : end - pos));
        if (end == std::string_view::npos) return out;
        pos = end;
    }
}

struct Field {
    const char* name;
    int min;
    int max;
};

}  // namespace

Result<BoxChange> readPanelCommand(std::string_view line) {
    constexpr Field kFields[] = {{"index", 0, kBoxesPerSuperSource - 1},
                                 {"enabled", 0, 1},
                                 {"source", 0, geometry::kSourceMax},
                                 {"x", -geometry::kXLimit, geometry::kXLimit},
                                 {"y", -geometry::kYLimit, geometry::kYLimit},
                                 {"size", geometry::kSizeMin, geometry::kSizeMax}};
    const auto w = words(line);
    if (w.empty() || w[0] != "box") return Error{"unknown command: only \"box\" is understood"};
    if (w.size() != 1 + std::size(kFields)) return Error{"usage: box INDEX ENABLED SOURCE X Y SIZE"};
    int values[std::size(kFields)] = {};
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        const std::string_view text = w[i + 1];
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), values[i]);
        const Field& f = kFields[i];
        if (ec != std::errc{} || end != text.data() + text.size() || values[i] < f.min || values[i] > f.max) {
            return Error{std::string(f.name) + " must be a whole number from " + std::to_string(f.min) + " to " +
                         std::to_string(f.max)};
        }
    }
    BoxChange change;
    change.mask = mask::kEnabled | mask::kSource | mask::kX | mask::kY | mask::kSize;
    change.box = SuperSourceBox{values[0], values[1] == 1, values[2], values[3], values[4], values[5]};
    return change;
}

}  // namespace orvane::atemsim
