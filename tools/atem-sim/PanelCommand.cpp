#include "tools/atem-sim/PanelCommand.h"

#include <array>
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

// The words after the command, each a whole number within its field's range.
template <std::size_t N>
Result<std::array<int, N>> readFields(const std::vector<std::string_view>& w, const Field (&fields)[N],
                                      const char* usage) {
    if (w.size() != 1 + N) return Error{usage};
    std::array<int, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
        const std::string_view text = w[i + 1];
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), values[i]);
        const Field& f = fields[i];
        if (ec != std::errc{} || end != text.data() + text.size() || values[i] < f.min || values[i] > f.max) {
            return Error{std::string(f.name) + " must be a whole number from " + std::to_string(f.min) + " to " +
                         std::to_string(f.max)};
        }
    }
    return values;
}

}  // namespace

Result<PanelCommand> readPanelCommand(std::string_view line) {
    const auto w = words(line);
    if (!w.empty() && (w[0] == "program" || w[0] == "preview")) {
        constexpr Field kCutFields[] = {{"ME", 0, kMaxMixEffects - 1}, {"source", 0, geometry::kSourceMax}};
        const auto values = readFields(w, kCutFields, w[0] == "program" ? "usage: program ME SOURCE" : "usage: preview ME SOURCE");
        if (!values) return Error{values.error()};
        return PanelCommand{PanelCut{w[0] == "program", MixEffectSource{values.value()[0], values.value()[1]}}};
    }
    constexpr Field kFields[] = {{"index", 0, kBoxesPerSuperSource - 1},
                                 {"enabled", 0, 1},
                                 {"source", 0, geometry::kSourceMax},
                                 {"x", -geometry::kXLimit, geometry::kXLimit},
                                 {"y", -geometry::kYLimit, geometry::kYLimit},
                                 {"size", geometry::kSizeMin, geometry::kSizeMax}};
    if (w.empty() || w[0] != "box") return Error{"unknown command: \"box\", \"program\" and \"preview\" are understood"};
    const auto read = readFields(w, kFields, "usage: box INDEX ENABLED SOURCE X Y SIZE");
    if (!read) return Error{read.error()};
    const auto& values = read.value();
    BoxChange change;
    change.mask = mask::kEnabled | mask::kSource | mask::kX | mask::kY | mask::kSize;
    change.box = SuperSourceBox{values[0], values[1] == 1, values[2], values[3], values[4], values[5]};
    return PanelCommand{change};
}

}  // namespace orvane::atemsim
