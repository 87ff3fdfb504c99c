// libFuzzer over the show reader: any text either reads as a show or gives a message, and
// a show that reads is written again by the writer and reads back with as many presets.
// The one-pass readers must agree with the JSON library's reading wherever they answer.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/base/JsonReaders.h"
#include "core/show/Show.h"

using namespace orvane;

namespace {

// readShowToLoad gives readShow's message, or its settings and presets.
void checkReadToLoad(std::string_view text, const Result<show::Show>& read) {
    const Result<show::ShowToLoad> load = show::readShowToLoad(text);
    if (load.ok() != read.ok()) __builtin_trap();
    if (!read) {
        if (load.error() != read.error()) __builtin_trap();
        return;
    }
    const Result<nlohmann::ordered_json> presets = parseJson(load->presets);
    if (!presets || *presets != read->presets() || load->settings != read->settings()) __builtin_trap();
}

// Where the full list reader answers, the library reads the same records, each written the
// same way.
void checkFullList(std::string_view text) {
    const auto texts = show::readFullListAsShowTexts(text);
    if (!texts) return;
    const Result<nlohmann::ordered_json> answer = parseJson(text);
    if (!answer || !answer->is_object() || !answer->contains("presets")) __builtin_trap();
    const nlohmann::ordered_json& presets = answer->at("presets");
    if (!presets.is_array() || presets.size() != texts->texts.size()) __builtin_trap();
    for (std::size_t i = 0; i < presets.size(); ++i) {
        if (!presets[i].is_object() || presets[i].value("id", std::string()) != texts->ids[i]) __builtin_trap();
        if (show::presetText(presets[i]) != texts->texts[i]) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkFullList(text);
    const Result<show::Show> read = show::readShow(text);
    checkReadToLoad(text, read);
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
