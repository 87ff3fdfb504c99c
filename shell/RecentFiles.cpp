#include "shell/RecentFiles.h"

#include "core/base/AtomicFile.h"
#include "core/base/JsonReaders.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <nlohmann/json.hpp>

namespace orvane::shell {

namespace {

std::optional<std::string> readWhole(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) return std::nullopt;
        return text;
    } catch (const std::exception&) {
        return std::nullopt;  // a read error surfaces as an exception from the stream buffer
    }
}

}  // namespace

std::vector<std::string> loadRecentFiles(const std::filesystem::path& path) {
    const auto text = readWhole(path);
    if (!text) return {};
    // The reader rejects text that is not UTF-8 as well as text that is not JSON.
    const auto json = parseJson(*text);
    if (!json || !json->is_array()) return {};
    std::vector<std::string> files;
    files.reserve(json->size());
    for (const auto& entry : *json) {
        if (!entry.is_string()) return {};
        files.push_back(entry.get<std::string>());
    }
    return files;
}

std::string recentFilesText(const std::vector<std::string>& files) {
    // A path that is not UTF-8 is written with replacement characters rather than making
    // the whole file unreadable.
    return nlohmann::json(files).dump(2, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::replace);
}

Result<void> writeRecentFiles(const std::filesystem::path& path, const std::vector<std::string>& files) {
    // Replaced whole: a crash mid-write must not cost the operator the list.
    return writeFileAtomically(path, recentFilesText(files));
}

}  // namespace orvane::shell
