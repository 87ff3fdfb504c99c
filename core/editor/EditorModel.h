#pragma once

// The editor's model: the undoable state with its history, the selection and working pose
// through which every box edit is committed, the grid settings, and the binding to the
// current preset with the modified flags. Plain C++: widgets read it, call an operation
// and redraw when it tells them what changed.

#include "core/geometry/BoxModel.h"
#include "core/geometry/Snapping.h"
#include "core/base/Result.h"
#include "core/editor/CropAspect.h"
#include "core/editor/EditorHistory.h"
#include "core/editor/EditorState.h"
#include "core/editor/PresetRecords.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane::presets {

// What an operation changed; listeners get the union of these bits.
enum EditorChange : unsigned {
    ContentChanged = 1u << 0,    // the editor state: redraw the canvas
    SelectionChanged = 1u << 1,  // selected box, active tab or working pose
    GridChanged = 1u << 2,
    HistoryChanged = 1u << 3,    // undo or redo availability
    BindingChanged = 1u << 4,    // current preset, editorModified, libraryModified
};

class EditorModel {
public:
    using Listener = std::function<void(unsigned changes)>;

    EditorModel();

    int subscribe(Listener listener);
    void unsubscribe(int token);

    const EditorState& state() const { return state_; }
    // For edits of the state's other fields; end them with commitEdit.
    EditorState& editableState() { return state_; }

    std::optional<int> selectedBox() const { return selectedBox_; }
    bool hasSelection() const { return selectedBox_.has_value(); }
    int activeTab() const { return activeTab_; }
    const geometry::BoxPose& workingPose() const { return workingPose_; }
    // For edits of the selected box's geometry; end them with commitWorkingPose.
    geometry::BoxPose& editableWorkingPose() { return workingPose_; }

    // The boxes hit by the previous selecting click, as "0,2"; cleared by box tabs and drags.
    const std::optional<std::string>& lastHitSet() const { return lastHitSet_; }
    void setLastHitSet(std::optional<std::string> key) { lastHitSet_ = std::move(key); }

    void selectBox(int box);
    void clearSelection();

    // Writes the working pose's geometry into the selected box and records a step.
    void commitWorkingPose();
    // Ends an edit of any other field of the state.
    void commitEdit();
    // Reads a box object's rectangle (canvas units, stroke inset) back into the box.
    void commitBoxObject(int box, const geometry::CanvasRect& objectRect);
    // One arrow-key step of the selected box, dx and dy each -1, 0 or 1.
    void nudgeSelectedBox(int dx, int dy);
    // One step of a canvas crop handle: the box takes pose (its crop changed on side), fitted
    // to its locked aspect or with its aspect terms following it.
    void commitCropStep(int box, geometry::BoxPose pose, CropSide side);

    // Commits between these apply and redraw as usual but leave one history step, recorded
    // when the outermost group ends: a slider dragged through many values is undone at once.
    void beginStepGroup();
    void endStepGroup();

    bool canUndo() const { return history_.canUndo(); }
    bool canRedo() const { return history_.canRedo(); }
    void undo();
    void redo();
    const EditorHistory& history() const { return history_; }

    const geometry::GridSettings& grid() const { return grid_; }
    void setSnap(bool on);
    void setShownCount(int count);
    void setSquareGrid(bool squareGrid);

    // Replaces the whole state from a preset's content and starts a fresh history; on
    // failure nothing changes.
    Result<void> applyPresetContent(const Json* superSource, const Json* motion);
    // Loads a fetched preset: content, grid settings and the binding. On failure nothing
    // changes.
    Result<void> loadPresetRecord(const Preset& preset);
    // The stored record of the current preset with the editor's content in it.
    Preset editedCurrentPreset(const Preset& stored, const std::string& nowIso) const;

    const std::optional<std::string>& currentPresetId() const { return currentPresetId_; }
    const std::optional<std::string>& currentPresetName() const { return currentPresetName_; }
    bool editorModified() const { return editorModified_; }
    bool libraryModified() const { return libraryModified_; }
    void setCurrentPreset(std::optional<std::string> id, std::optional<std::string> name);
    void setEditorModified(bool modified);
    void setLibraryModified(bool modified);

    // How the library and show operations move the binding and the two flags.
    // New: the editor is bound to the preset just made from its content.
    void presetCreated(std::string id, std::string name);
    // Capture and Import: the new preset is loaded next, which binds it.
    void presetAdded();
    // Update: the current preset now holds the editor's content.
    void presetUpdated();
    void presetRenamed(const std::string& id, std::string name);
    void presetDeleted(const std::string& id);
    // Before the show's first preset (if any) is loaded.
    void showOpened();
    void showSaved();

private:
    void notify(unsigned changes);
    unsigned recordStep();
    unsigned markModified();
    unsigned takeState(EditorState state);
    void restore(const EditorState& entry);

    EditorState state_;
    EditorHistory history_;
    geometry::GridSettings grid_;
    std::optional<int> selectedBox_;
    int activeTab_ = 0;
    geometry::BoxPose workingPose_;
    std::optional<std::string> lastHitSet_;
    std::optional<std::string> currentPresetId_;
    std::optional<std::string> currentPresetName_;
    bool editorModified_ = false;
    bool libraryModified_ = false;
    int openStepGroups_ = 0;

    struct Subscriber {
        int token;
        Listener listener;
    };
    std::vector<Subscriber> subscribers_;
    int nextToken_ = 1;
};

}  // namespace orvane::presets
