// libFuzzer over the show reader: any text either reads as a show or gives a message, and
// a show that reads is written again by the writer and reads back with as many presets.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/show/Show.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) return 0;
    const Result<show::Show> read = show::readShow(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read) {
        if (read.error().empty()) __builtin_trap();
        return 0;
    }
    const nlohmann::ordered_json& settings = read->settings();
    show::ShowSettings again;
    again.frameRateHz = settings.at("frameRateHz").get<int>();
    if (const auto host = settings.find("atemHost"); host != settings.end()) again.atemHost = host->get<std::string>();
    const std::vector<nlohmann::ordered_json> presets(read->presets().begin(), read->presets().end());
    const Result<show::Show> back = show::readShow(show::writeShow(again, presets));
    if (!back || back->presets().size() != presets.size()) __builtin_trap();
    return 0;
}
