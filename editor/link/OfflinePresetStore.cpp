/*
 * Keeps the preset list as JSON text under one key of the key-value store and a flag under a
 * second key. Reads parse the text afresh through presetsIn, so no parsed list is held between
 * calls and a change made through the store is seen by the next read. Edits take a parsed copy,
 * change it and hand the complete list to write(). Only replacedHere_ lives in memory, and it
 * changes after both keys have been written.
 */
#include "editor/link/OfflinePresetStore.h"

#include "core/records/PresetFields.h"

namespace orvane::link {

namespace {

// Array elements are not checked on reading, so an element that is no object, or whose id is
// missing or not a string, simply never matches: a numeric id 7 is not found by "7". The
// comparison is case-sensitive, and create() stores its ids in lower case.
bool hasId(const Json& preset, const std::string& id) {
    if (!preset.is_object()) return false;
    const auto it = preset.find("id");
    return it != preset.end() && it->is_string() && it->get<std::string>() == id;
}

// A missing entry, text that is not JSON and JSON that is not an array all read as none.
Json presetsIn(const QString& text) {
    auto parsed = parseJson(text.toStdString());
    if (!parsed || !parsed->is_array()) return Json::array();
    return std::move(*parsed);
}

}  // namespace

OfflinePresetStore::OfflinePresetStore(platform::KeyValueStore& store, const platform::Clock& clock,
                                       platform::UuidSource& uuids)
    : store_(store), clock_(clock), uuids_(uuids) {}

Json OfflinePresetStore::presets() const { return presetsIn(text()); }

Json OfflinePresetStore::summaries() const { return summariesIn(text()); }

QString OfflinePresetStore::text() const { return store_.value(QString::fromLatin1(kKey)).value_or(QString()); }

Json OfflinePresetStore::summariesIn(const QString& text) {
    Json result = Json::array();
    // Elements that are not objects are skipped, so positions can differ from presets(): an
    // object, a number and an object give two summaries, the last at index 1 instead of 2.
    for (const Json& preset : presetsIn(text))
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
    // The clock is read once so that createdAt and updatedAt are equal in a new preset.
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
    // An unset optional leaves its member out altogether rather than storing null; superSource is
    // written in every case.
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
        // Starting from the stored record keeps what the content does not carry, such as id,
        // createdAt and source. An unset optional also keeps the stored value:
        // squareGridSubdivisions of 4 stays 4 when the content has none.
        Json record = stored;
        records::setInOrder(record, "name", content.name.trimmed().toStdString());
        records::setInOrder(record, "updatedAt", clock_.isoUtcNow().toStdString());
        if (content.widescreenGridSubdivisions)
            records::setInOrder(record, "widescreenGridSubdivisions", *content.widescreenGridSubdivisions);
        if (content.squareGridSubdivisions)
            records::setInOrder(record, "squareGridSubdivisions", *content.squareGridSubdivisions);
        if (content.squareGrid) records::setInOrder(record, "squareGrid", *content.squareGrid);
        records::setInOrder(record, "superSource", content.superSource);
        if (content.motion) records::setInOrder(record, "motion", *content.motion);
        // `stored` refers into `list`, so this puts the record back at its own position; it has to
        // happen before the list is written.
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
    // Entries without a usable id are kept, and the order of the rest is unchanged.
    for (Json& preset : list)
        if (!hasId(preset, key)) kept.push_back(std::move(preset));
    return write(kept);
}

Result<void> OfflinePresetStore::replaceAll(const Json& presets) {
    // Anything but an array is stored as an empty list. The list goes first, so when writing it
    // fails the flag has not been touched.
    if (auto written = write(presets.is_array() ? presets : Json::array()); !written) return written;
    if (auto marked = store_.setValue(QString::fromLatin1(kReplacesLibraryKey), QStringLiteral("true")); !marked)
        return Error{"The presets could not be saved on this computer: " + marked.error()};
    replacedHere_ = true;
    return {};
}

bool OfflinePresetStore::replacesLibrary() const {
    // A missing entry or any text other than "true" reads as false.
    return store_.value(QString::fromLatin1(kReplacesLibraryKey)) == QStringLiteral("true");
}

Result<void> OfflinePresetStore::clear() {
    if (auto written = write(Json::array()); !written) return written;
    if (auto unmarked = store_.setValue(QString::fromLatin1(kReplacesLibraryKey), QString()); !unmarked)
        return Error{"The presets could not be saved on this computer: " + unmarked.error()};
    replacedHere_ = false;
    return {};
}

// Overwrites the whole entry, so callers must pass the complete list, not just the changed preset.
Result<void> OfflinePresetStore::write(const Json& presets) {
    const auto written = store_.setValue(QString::fromLatin1(kKey), QString::fromStdString(compactJson(presets)));
    if (!written) return Error{"The presets could not be saved on this computer: " + written.error()};
    return written;
}

}  // namespace orvane::link
