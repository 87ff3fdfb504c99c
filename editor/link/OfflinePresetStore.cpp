#include "editor/link/OfflinePresetStore.h"

#include <array>
#include <string_view>

namespace orvane::link {

namespace {

constexpr std::array<std::string_view, 11> kFieldOrder = {
    "schemaVersion", "id",          "name",       "createdAt",   "updatedAt", "source",
    "widescreenGridSubdivisions",   "squareGridSubdivisions",    "squareGrid", "superSource",
    "motion"};

int fieldRank(std::string_view key) {
    for (std::size_t i = 0; i < kFieldOrder.size(); ++i)
        if (kFieldOrder[i] == key) return static_cast<int>(i);
    return -1;
}

// Sets a member, placing a new one where the preset's field order puts it (before the
// first later field present) so rewritten records keep the order a new one has.
Json withField(const Json& record, const std::string& key, const Json& value) {
    if (record.contains(key)) {
        Json copy = record;
        copy[key] = value;
        return copy;
    }
    const int rank = fieldRank(key);
    Json result = Json::object();
    bool placed = false;
    for (auto it = record.begin(); it != record.end(); ++it) {
        const int r = fieldRank(it.key());
        if (!placed && rank >= 0 && r > rank) {
            result[key] = value;
            placed = true;
        }
        result[it.key()] = it.value();
    }
    if (!placed) result[key] = value;
    return result;
}

bool hasId(const Json& preset, const std::string& id) {
    if (!preset.is_object()) return false;
    const auto it = preset.find("id");
    return it != preset.end() && it->is_string() && it->get<std::string>() == id;
}

}  // namespace

OfflinePresetStore::OfflinePresetStore(platform::KeyValueStore& store, const platform::Clock& clock,
                                       platform::UuidSource& uuids)
    : store_(store), clock_(clock), uuids_(uuids) {}

Json OfflinePresetStore::presets() const {
    const auto text = store_.value(QString::fromLatin1(kKey));
    if (!text) return Json::array();
    auto parsed = parseJson(text->toStdString());
    if (!parsed || !parsed->is_array()) return Json::array();
    return std::move(*parsed);
}

Json OfflinePresetStore::summaries() const {
    Json result = Json::array();
    for (const Json& preset : presets())
        if (preset.is_object()) result.push_back(summarizePreset(preset));
    return result;
}

Result<Json> OfflinePresetStore::preset(const QString& id) const {
    const std::string key = id.toStdString();
    for (const Json& preset : presets())
        if (hasId(preset, key)) return preset;
    return Error{"Preset not found"};
}

Result<Json> OfflinePresetStore::create(const PresetContent& content) {
    const std::string now = clock_.isoUtcNow().toStdString();
    Json preset = Json::object();
    preset["schemaVersion"] = 1;
    preset["id"] = uuids_.uuidV4().toLower().toStdString();
    preset["name"] = content.name.trimmed().toStdString();
    preset["createdAt"] = now;
    preset["updatedAt"] = now;
    Json source = Json::object();
    source["mode"] = "mock";
    source["productIdentifier"] = "Offline editor";
    source["apiVersion"] = nullptr;
    preset["source"] = source;
    if (content.widescreenGridSubdivisions) preset["widescreenGridSubdivisions"] = *content.widescreenGridSubdivisions;
    if (content.squareGridSubdivisions) preset["squareGridSubdivisions"] = *content.squareGridSubdivisions;
    if (content.squareGrid) preset["squareGrid"] = *content.squareGrid;
    preset["superSource"] = content.superSource;
    if (content.motion) preset["motion"] = *content.motion;

    Json list = presets();
    list.insert(list.begin(), preset);
    if (auto written = write(list); !written) return Error{written.error()};
    return preset;
}

Result<Json> OfflinePresetStore::update(const QString& id, const PresetContent& content) {
    const std::string key = id.toStdString();
    Json list = presets();
    for (Json& stored : list) {
        if (!hasId(stored, key)) continue;
        Json record = withField(stored, "name", content.name.trimmed().toStdString());
        record = withField(record, "updatedAt", clock_.isoUtcNow().toStdString());
        if (content.widescreenGridSubdivisions)
            record = withField(record, "widescreenGridSubdivisions", *content.widescreenGridSubdivisions);
        if (content.squareGridSubdivisions)
            record = withField(record, "squareGridSubdivisions", *content.squareGridSubdivisions);
        if (content.squareGrid) record = withField(record, "squareGrid", *content.squareGrid);
        record = withField(record, "superSource", content.superSource);
        if (content.motion) record = withField(record, "motion", *content.motion);
        stored = record;
        if (auto written = write(list); !written) return Error{written.error()};
        return record;
    }
    return Error{"Preset not found"};
}

Result<void> OfflinePresetStore::remove(const QString& id) {
    const std::string key = id.toStdString();
    Json list = presets();
    Json kept = Json::array();
    for (Json& preset : list)
        if (!hasId(preset, key)) kept.push_back(std::move(preset));
    return write(kept);
}

Result<void> OfflinePresetStore::replaceAll(const Json& presets) {
    return write(presets.is_array() ? presets : Json::array());
}

Result<void> OfflinePresetStore::write(const Json& presets) {
    const auto written = store_.setValue(QString::fromLatin1(kKey), QString::fromStdString(compactJson(presets)));
    if (!written) return Error{"The presets could not be saved on this computer: " + written.error()};
    return written;
}

}  // namespace orvane::link
