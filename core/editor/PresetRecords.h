#pragma once

// Preset records and the conversions between them and the editor state. Records stay
// JSON (member order kept) so members this program does not know survive a load and a
// write.

#include "core/geometry/BoxModel.h"
#include "core/geometry/Snapping.h"
#include "core/base/Result.h"
#include "core/editor/EditorState.h"
#include "core/motion/MotionSettings.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace orvane::presets {

using Json = nlohmann::ordered_json;
// The full record: schemaVersion, id, name, createdAt, updatedAt, source, the grid
// settings, superSource and motion.
using Preset = Json;
// What the library list shows: id, name, createdAt, source and a copy of the boxes.
using PresetSummary = Json;

inline constexpr const char* kNoSuperSourceBox = "Preset does not contain a SuperSource box";

// One box in the flat form presets store.
Json storedBox(int id, const geometry::BoxPose& pose);
// The boxes, then the art and border the look carries.
Json superSourceBlock(const PerBox<geometry::BoxPose>& poses, const geometry::SuperSourceLook& look = {});
motion::MotionSettings motionBlock(const EditorState& state);

// A stored box, flat or with a nested crop record. Values are taken as they are, without
// range checks; a member of the wrong type is refused.
Result<geometry::BoxPose> storedBoxToPose(const Json& box);

// The editor state a preset's content gives; motion may be null or absent.
Result<EditorState> presetContentState(const Json* superSource, const Json* motion);

// The grid settings after loading the preset: unchanged when it carries none of the
// subdivision counts. A count or squareGrid of the wrong type reads as absent.
geometry::GridSettings presetGridSettings(const Json& preset, const geometry::GridSettings& current);

// A copy of the stored record with the editor's content, grid and name in it.
Json editedPresetRecord(const Json& stored, const EditorState& state,
                        const geometry::GridSettings& grid,
                        const std::optional<std::string>& currentPresetName,
                        const std::string& nowIso);

}  // namespace orvane::presets
