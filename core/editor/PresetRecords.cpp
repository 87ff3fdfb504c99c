/*
 * Converts between preset JSON and the editor state, in both directions. Loading checks the boxes
 * and look first, then fills the state box by box, turning motion times in milliseconds into
 * fractions of the whole transition. Saving turns the fractions back into times and puts the
 * rebuilt blocks into a copy of the stored record. Grid settings are read separately, against the
 * current ones, because a preset may carry only some of them.
 */
#include "core/editor/PresetRecords.h"

#include "core/base/JsonReaders.h"
#include "core/editor/CropAspect.h"
#include "core/records/ArtAndBorder.h"
#include "core/records/PresetFields.h"
#include "core/records/StoredLayout.h"

#include <algorithm>

namespace orvane::presets {

using geometry::BoxPose;
using geometry::GridSettings;
using geometry::roundHalfUp;

Json storedBox(int id, const BoxPose& pose) {
    return motion::writeSuperSourceBox(geometry::toStoredBox(id, pose));
}

Json superSourceBlock(const PerBox<BoxPose>& poses, const geometry::SuperSourceLook& look) {
    Json block;
    block["id"] = 0;
    block["boxes"] = Json::array();
    // A box's id is its index, so array position and id agree.
    for (int i = 0; i < kBoxCount; ++i) block["boxes"].push_back(storedBox(i, poses[i]));
    records::writeSuperSourceLook(block, look);
    return block;
}

motion::MotionSettings motionBlock(const EditorState& state) {
    const double T = state.transitionDurationMs;
    motion::MotionSettings block;
    block.masterDurationMs = T;
    for (int i = 0; i < kBoxCount; ++i) {
        motion::BoxMotion m;
        // The editor holds one pose per box, so all three phases store the same one.
        m.entry = m.live = m.exit = geometry::toStoredBox(i, state.poses[i]);
        m.delayMs = geometry::roundHalfUpValue(T * state.transitionStarts[i]);
        // An end before its start gives a length of 0, not a negative one.
        m.durationMs = geometry::roundHalfUpValue(T * std::max(0.0, state.transitionEnds[i] - state.transitionStarts[i]));
        m.easing = state.transitionEasings[i];
        m.sourceTransition = state.sourceTransitions[i];
        m.cutPoint = motion::kCutPoint;
        m.entryBehavior = state.entryBehaviors[i];
        m.exitBehavior = state.exitBehaviors[i];
        m.entryScaleFromZero = state.entryScaleFromZero[i];
        m.exitScaleToZero = state.exitScaleToZero[i];
        m.cropAspect = {state.cropAspectWidths[i], state.cropAspectHeights[i],
                        state.cropAspectLinked[i]};
        block.boxes.push_back(std::move(m));
    }
    return block;
}

// A read error is passed on as it is; only a box that was read is converted to a pose.
Result<BoxPose> storedBoxToPose(const Json& box) {
    Result<geometry::SuperSourceBox> stored = motion::readSuperSourceBox(box, "superSource box");
    if (!stored) return Error{stored.error()};
    return geometry::toPose(*stored);
}

Result<EditorState> presetContentState(const Json* superSource, const Json* motionJson) {
    // The order matters: at() throws on a missing key or a value that isn't an object, so each
    // test protects the next. A missing, mistyped or empty box list gives the same error.
    if (!superSource || !superSource->is_object() || !superSource->contains("boxes") ||
        !superSource->at("boxes").is_array() || superSource->at("boxes").empty())
        return Error{kNoSuperSourceBox};
    // Layout and look are both read before the state is built, so a failure returns an error and
    // never a half-filled state.
    Result<records::StoredLayout> layout = records::readStoredLayout(*superSource);
    if (!layout) return Error{layout.error()};
    Result<geometry::SuperSourceLook> look = records::readSuperSourceLook(*superSource);
    if (!look) return Error{look.error()};

    motion::MotionSettings motion;
    motion.masterDurationMs = kDefaultTransitionDurationMs;
    if (motionJson && !motionJson->is_null()) {
        // A stored member of the wrong type takes its default; it never refuses the preset.
        motion = motion::readMotionSettings(*motionJson, Mistyped::AsAbsent).value();
    }

    EditorState state;
    state.look = std::move(look).value();
    state.transitionDurationMs = motion.masterDurationMs;
    // Keeps the divisions below defined when the stored duration is 0; the state itself still
    // keeps that 0.
    const double D = std::max(1.0, state.transitionDurationMs);
    for (int i = 0; i < kBoxCount; ++i) {
        state.poses[i] = geometry::toPose(layout.value()[i]);
        const motion::BoxMotion* m = motion.forBox(i);
        // Stands in for a box without a motion entry, so the lines below need no separate case.
        const motion::BoxMotion defaults;
        const motion::BoxMotion& entry = m ? *m : defaults;
        state.entryBehaviors[i] = entry.entryBehavior;
        state.exitBehaviors[i] = entry.exitBehavior;
        state.entryScaleFromZero[i] = entry.entryScaleFromZero;
        state.exitScaleToZero[i] = entry.exitScaleToZero;
        state.sourceTransitions[i] = entry.sourceTransition;
        // Without a stored aspect the terms follow the box's visible shape.
        state.cropAspectWidths[i] = entry.cropAspect.width
                                        ? *entry.cropAspect.width
                                        : defaultCropAspect(state.poses[i]).width;
        state.cropAspectHeights[i] = entry.cropAspect.height;
        state.cropAspectLinked[i] = entry.cropAspect.linked;
        state.transitionEasings[i] = entry.easing;
        const double delay = entry.delayMs;
        // A box without its own duration runs for the whole transition's length.
        const double length = entry.durationMs.value_or(state.transitionDurationMs);
        // Reverses motionBlock: at 2000 ms, delay 500 and length 1000 give 0.25 to 0.75.
        state.transitionStarts[i] = delay / D;
        state.transitionEnds[i] = (delay + length) / D;
    }
    return state;
}

namespace {

// JSON null counts as absent, and so does every key when the record isn't an object.
bool present(const Json& record, const char* key) {
    return record.is_object() && record.contains(key) && !record.at(key).is_null();
}

// A count read from a preset, kept to 1..64: below 1 the grid has no cells, above the
// slider's maximum it would draw an unbounded number of lines. One that is not a whole
// number (8.5, "8") reads as absent.
std::optional<int> readCount(const Json& preset, const char* key) {
    if (!present(preset, key)) return std::nullopt;
    const auto v = wholeNumber(preset.at(key));
    if (!v) return std::nullopt;
    return std::clamp(*v, 1, geometry::kGridSubdivisionsMax);
}

}  // namespace

// Settles the two counts separately. The legacy count belongs to whichever grid the preset names:
// 8 with squareGrid true sets the square count and leaves widescreen alone, and without it does
// the reverse. A grid's own count wins over the legacy one.
GridSettings presetGridSettings(const Json& preset, const GridSettings& current) {
    const auto legacy = readCount(preset, "gridSubdivisions");
    const auto widescreen = readCount(preset, "widescreenGridSubdivisions");
    const auto square = readCount(preset, "squareGridSubdivisions");
    // The type test comes before get, which throws on a value that isn't a boolean; such a value
    // reads as false.
    const bool squareGrid = present(preset, "squareGrid") && preset.at("squareGrid").is_boolean() &&
                            preset.at("squareGrid").get<bool>();
    // A preset without any count leaves the grid alone, even when it names the square grid.
    if (!legacy && !widescreen && !square) return current;

    GridSettings grid = current;
    // An explicit widescreen count is taken as read, while a legacy or current count is raised to
    // the widescreen minimum.
    if (widescreen)
        grid.widescreenGridSubdivisions = *widescreen;
    else if (!squareGrid)
        grid.widescreenGridSubdivisions =
            std::max(geometry::kWidescreenSubdivisionsMin, legacy.value_or(current.widescreenGridSubdivisions));
    if (square)
        grid.squareGridSubdivisions = *square;
    else if (squareGrid && legacy)
        grid.squareGridSubdivisions = *legacy;
    // Reached only when some count was present, so a preset with counts but no squareGrid switches
    // the square grid off.
    grid.squareGrid = squareGrid;
    return grid;
}

Json editedPresetRecord(const Json& stored, const EditorState& state, const GridSettings& grid,
                        const std::optional<std::string>& currentPresetName,
                        const std::string& nowIso) {
    // Starting from a copy keeps members not touched below; a stored value that isn't an object is
    // replaced by an empty record.
    Json out = stored.is_object() ? stored : Json::object();
    // The single legacy count is superseded by the two counts below and never written.
    out.erase("gridSubdivisions");
    // Without a current name the stored name stays.
    if (currentPresetName) records::setInOrder(out, "name", *currentPresetName);
    records::setInOrder(out, "updatedAt", nowIso);
    records::setInOrder(out, "widescreenGridSubdivisions", grid.widescreenGridSubdivisions);
    records::setInOrder(out, "squareGridSubdivisions", grid.squareGridSubdivisions);
    records::setInOrder(out, "squareGrid", grid.squareGrid);
    // Both blocks are built from the editor state alone, not from what the stored record held.
    records::setInOrder(out, "superSource", superSourceBlock(state.poses, state.look));
    records::setInOrder(out, "motion", motion::writeMotionSettings(motionBlock(state)));
    return out;
}

}  // namespace orvane::presets
