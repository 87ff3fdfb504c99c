/*
 * Holds the editor state with its selection, working pose, grid, history and preset binding, and
 * tells subscribers what changed. Edits go into the working pose or the state, and a commit then
 * records a history step, marks the editor modified and sends one notification with the combined
 * change flags. Loading a preset or restoring a history entry replaces the whole state instead.
 * Helpers such as recordStep, markModified and takeState return flags rather than notify, so
 * listeners run only after the update is complete.
 */
#include "core/editor/EditorModel.h"

#include <utility>

namespace orvane::presets {

using geometry::BoxPose;
using geometry::CanvasRect;
using geometry::kCanvasHeight;
using geometry::kCanvasWidth;

namespace {

bool validBox(int box) { return box >= 0 && box < kBoxCount; }

// The pointer refers into record, so it must not outlive it. A record that is not an object gives
// null, just like a missing key.
const Json* member(const Json& record, const char* key) {
    if (!record.is_object() || !record.contains(key)) return nullptr;
    return &record.at(key);
}

Result<std::string> readText(const Json& record, const char* key) {
    const Json* v = member(record, key);
    if (!v || !v->is_string()) return Error{std::string("Preset field ") + key + " must be a text"};
    return v->get<std::string>();
}

}  // namespace

// Both initialisers read state_, so it has to be declared ahead of history_ and workingPose_ in
// the class.
EditorModel::EditorModel() : history_(state_), workingPose_(state_.poses[0]) {}

int EditorModel::subscribe(Listener listener) {
    subscribers_.push_back({nextToken_, std::move(listener)});
    return nextToken_++;
}

void EditorModel::unsubscribe(int token) {
    std::erase_if(subscribers_, [token](const Subscriber& s) { return s.token == token; });
}

void EditorModel::notify(unsigned changes) {
    if (changes == 0) return;
    // A listener may subscribe or unsubscribe while it is told.
    const std::vector<Subscriber> current = subscribers_;
    // Working through the copy means a listener removed during this round is still called once
    // more, and one added waits for the next change.
    for (const Subscriber& s : current) s.listener(changes);
}

unsigned EditorModel::recordStep() {
    if (openStepGroups_ > 0) return 0;
    const bool couldUndo = history_.canUndo();
    const bool couldRedo = history_.canRedo();
    history_.recordHistoryStep(state_);
    // Reports a change only when undo or redo becomes available or unavailable. A second edit in a
    // row is recorded, but undo was already possible, so the result is 0.
    return couldUndo != history_.canUndo() || couldRedo != history_.canRedo() ? HistoryChanged : 0u;
}

unsigned EditorModel::markModified() {
    if (editorModified_) return 0;
    editorModified_ = true;
    return BindingChanged;
}

void EditorModel::selectBox(int box) {
    if (!validBox(box)) return;
    selectedBox_ = box;
    activeTab_ = box;
    // Replaces whatever was in the working pose, so uncommitted changes to it are dropped.
    workingPose_ = state_.poses[box];
    notify(SelectionChanged);
}

void EditorModel::clearSelection() {
    selectedBox_.reset();
    notify(SelectionChanged);
}

void EditorModel::commitWorkingPose() {
    if (!selectedBox_) return;
    BoxPose& pose = state_.poses[*selectedBox_];
    pose.x = workingPose_.x;
    pose.y = workingPose_.y;
    pose.size = workingPose_.size;
    pose.crop = workingPose_.crop;
    // state_ has to be up to date by now, because recordStep compares it with the history's
    // baseline.
    notify(ContentChanged | recordStep() | markModified());
}

void EditorModel::commitEdit() { notify(ContentChanged | recordStep() | markModified()); }

void EditorModel::commitBoxObject(int box, const CanvasRect& objectRect) {
    if (!validBox(box)) return;
    // Selected first, since commitWorkingPose writes to the selected box. The box's stored crop
    // goes into the conversion, because objectRect covers only the visible part.
    selectedBox_ = box;
    const geometry::BoxGeometry g = geometry::visibleRectToBox(
        geometry::strokeOutset(objectRect), kCanvasWidth, kCanvasHeight, state_.poses[box].crop);
    workingPose_.x = g.x;
    workingPose_.y = g.y;
    workingPose_.size = g.size;
    workingPose_.crop = g.crop;
    commitWorkingPose();
}

void EditorModel::nudgeSelectedBox(int dx, int dy) {
    if (!selectedBox_) return;
    const BoxPose& pose = state_.poses[*selectedBox_];
    // The object as drawn, read back through its stroke, as every canvas path does.
    const CanvasRect object = geometry::strokeInset(
        geometry::visibleBoxRect(pose.x, pose.y, pose.size, pose.crop, kCanvasWidth, kCanvasHeight));
    const CanvasRect moved = geometry::nudgeRect(grid_, geometry::strokeOutset(object), dx, dy);
    commitBoxObject(*selectedBox_, geometry::strokeInset(moved));
}

void EditorModel::commitCropStep(int box, BoxPose pose, CropSide side) {
    if (!validBox(box)) return;
    // pose is a private copy, so fitting it does not touch the caller's. Both branches run before
    // recordStep, which puts crop and terms in the same history step.
    if (const auto ratio = lockedCropRatio(state_, box))
        fitCropToAspect(pose, *ratio, side);
    else
        refreshCropAspect(state_, box, pose);
    state_.poses[box] = pose;
    workingPose_ = pose;
    notify(ContentChanged | SelectionChanged | recordStep() | markModified());
}

void EditorModel::restore(const EditorState& entry) {
    state_ = entry;
    if (selectedBox_) workingPose_ = state_.poses[*selectedBox_];
    // No step is recorded here: the history has already made this entry its baseline. The editor
    // counts as modified even when undo leads back to the content as loaded.
    editorModified_ = true;
    notify(ContentChanged | SelectionChanged | HistoryChanged | BindingChanged);
}

void EditorModel::beginStepGroup() { ++openStepGroups_; }

void EditorModel::endStepGroup() {
    // An end without a begin is ignored. With two nested groups the first end only lowers the
    // count to 1; the second reaches 0 and records everything since the outer begin as one step.
    if (openStepGroups_ == 0 || --openStepGroups_ > 0) return;
    notify(recordStep());
}

void EditorModel::undo() {
    if (auto entry = history_.undo()) restore(*entry);
}

void EditorModel::redo() {
    if (auto entry = history_.redo()) restore(*entry);
}

void EditorModel::setSnap(bool on) {
    if (grid_.snap == on) return;
    // The grid lies outside the state that history copies, so undo does not bring it back, and
    // changing it does not mark the editor modified.
    grid_.snap = on;
    notify(GridChanged);
}

void EditorModel::setShownCount(int count) {
    const geometry::GridSettings next = geometry::withShownCount(grid_, count);
    if (next == grid_) return;
    grid_ = next;
    notify(GridChanged);
}

void EditorModel::setSquareGrid(bool squareGrid) {
    if (grid_.squareGrid == squareGrid) return;
    grid_ = geometry::withSquareGrid(grid_, squareGrid);
    notify(GridChanged);
}

unsigned EditorModel::takeState(EditorState state) {
    state_ = std::move(state);
    // The selection survives a load; with none, box 1 is selected.
    if (!selectedBox_) selectedBox_ = 0;
    activeTab_ = *selectedBox_;
    workingPose_ = state_.poses[*selectedBox_];
    // The loaded state becomes the baseline with both stacks empty, so undo cannot go back past a
    // load.
    history_.resetHistory(state_);
    return ContentChanged | SelectionChanged | HistoryChanged;
}

Result<void> EditorModel::applyPresetContent(const Json* superSource, const Json* motion) {
    Result<EditorState> next = presetContentState(superSource, motion);
    if (!next) return Error{next.error()};
    // Unlike loadPresetRecord, this leaves the grid, the current preset and the modified flag as
    // they were.
    notify(takeState(std::move(next).value()));
    return {};
}

Result<void> EditorModel::loadPresetRecord(const Preset& preset) {
    if (!preset.is_object()) return Error{"Preset must be a record"};
    // Everything is read and checked before anything changes.
    Result<EditorState> next = presetContentState(member(preset, "superSource"), member(preset, "motion"));
    if (!next) return Error{next.error()};
    const geometry::GridSettings grid = presetGridSettings(preset, grid_);
    Result<std::string> id = readText(preset, "id");
    if (!id) return Error{id.error()};
    // A name that is not text is read as none; the stored record keeps it as it is.
    const Json* name = member(preset, "name");

    unsigned changes = takeState(std::move(next).value());
    if (grid != grid_) {
        grid_ = grid;
        changes |= GridChanged;
    }
    currentPresetId_ = *id;
    currentPresetName_ = name && name->is_string() ? std::optional(name->get<std::string>()) : std::nullopt;
    // Cleared before the single notification, so listeners see the new content, grid and binding
    // together.
    editorModified_ = false;
    notify(changes | BindingChanged);
    return {};
}

Preset EditorModel::editedCurrentPreset(const Preset& stored, const std::string& nowIso) const {
    // Only builds the record; the modified flags stay set until presetUpdated is called.
    return editedPresetRecord(stored, state_, grid_, currentPresetName_, nowIso);
}

void EditorModel::setCurrentPreset(std::optional<std::string> id, std::optional<std::string> name) {
    if (id == currentPresetId_ && name == currentPresetName_) return;
    currentPresetId_ = std::move(id);
    currentPresetName_ = std::move(name);
    notify(BindingChanged);
}

void EditorModel::setEditorModified(bool modified) {
    if (editorModified_ == modified) return;
    editorModified_ = modified;
    notify(BindingChanged);
}

void EditorModel::setLibraryModified(bool modified) {
    if (libraryModified_ == modified) return;
    libraryModified_ = modified;
    notify(BindingChanged);
}

void EditorModel::presetCreated(std::string id, std::string name) {
    currentPresetId_ = std::move(id);
    currentPresetName_ = std::move(name);
    // The new preset becomes the current one and the editor counts as matching it, while the
    // library now has a change that showSaved will clear.
    editorModified_ = false;
    libraryModified_ = true;
    notify(BindingChanged);
}

// Leaves the current preset and the editor's modified flag alone, unlike presetCreated.
void EditorModel::presetAdded() { setLibraryModified(true); }

void EditorModel::presetUpdated() {
    editorModified_ = false;
    libraryModified_ = true;
    notify(BindingChanged);
}

void EditorModel::presetRenamed(const std::string& id, std::string name) {
    if (currentPresetId_ == id) currentPresetName_ = std::move(name);
    libraryModified_ = true;
    notify(BindingChanged);
}

void EditorModel::presetDeleted(const std::string& id) {
    // Deleting the current preset drops the binding but keeps the content in state_. Deleting
    // another one leaves the editor's modified flag as it is.
    if (currentPresetId_ == id) {
        currentPresetId_.reset();
        currentPresetName_.reset();
        editorModified_ = false;
    }
    libraryModified_ = true;
    notify(BindingChanged);
}

// Resets only the binding and both flags; state, selection and history are not touched.
void EditorModel::showOpened() {
    currentPresetId_.reset();
    currentPresetName_.reset();
    editorModified_ = false;
    libraryModified_ = false;
    notify(BindingChanged);
}

void EditorModel::showSaved() {
    editorModified_ = false;
    libraryModified_ = false;
    notify(BindingChanged);
}

}  // namespace orvane::presets
