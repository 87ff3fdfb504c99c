/*
 * Checks how EditorModel keeps its state, undo history, selection, grid and preset binding
 * consistent. Edits change the editable state or the working pose in place and take effect through
 * a commit, which records a history step if something differs and notifies the subscribers.
 * Loading a preset replaces the content and starts a new history, but a load that fails leaves the
 * model as it was. The modified flags follow their own rules: undo does not clear them, while some
 * library and show operations do.
 */
#include "core/editor/EditorModel.h"

#include <gtest/gtest.h>

#include <functional>

namespace orvane::presets {
namespace {

using geometry::BoxPose;

// Builds a complete stored preset with four enabled boxes, box i standing at x = 100 * i. The list
// of sources must hold at least four entries because it is indexed without a check.
Json presetWith(std::vector<int> sources, Json extra = Json::object()) {
    Json boxes = Json::array();
    for (int i = 0; i < 4; ++i)
        boxes.push_back({{"id", i}, {"enabled", true}, {"source", sources[i]}, {"x", 100 * i}, {"y", 0},
                         {"size", 300}, {"cropTop", 0}, {"cropRight", 0}, {"cropBottom", 0}, {"cropLeft", 0}});
    Json preset{{"schemaVersion", 1}, {"id", "p-1"}, {"name", "One"}, {"superSource", {{"id", 0}, {"boxes", boxes}}}};
    // Extra members are written last, so a test can replace a built member such as the name as
    // well as add new ones.
    for (const auto& [k, v] : extra.items()) preset[k] = v;
    return preset;
}

// Counts the notifications of a model and gathers their change bits for as long as it lives. The
// callback holds a pointer to this object, so a Recorder must stay where it was built, and the
// model must outlive it because the destructor unsubscribes.
struct Recorder {
    explicit Recorder(EditorModel& model) : model(model) {
        // The bits are joined over all calls, so the count is needed as well to tell one combined
        // notification from several separate ones.
        token = model.subscribe([this](unsigned changes) { all |= changes; ++calls; });
    }
    ~Recorder() { model.unsubscribe(token); }
    EditorModel& model;
    int token = 0;
    unsigned all = 0;
    int calls = 0;
};

// Makes one ordinary edit the way the editor does: change the working pose, then commit it to the
// selected box. Without a selection the commit would write nothing.
void moveSelectedTo(EditorModel& model, int x) {
    model.editableWorkingPose().x = x;
    model.commitWorkingPose();
}

// Follows the two stacks through a full round: two moves, one undo, a new move that replaces the
// undone one, then undo and redo to both ends.
TEST(EditorHistory, ButtonsFollowTheStacks) {
    EditorModel model;
    model.selectBox(0);
    EXPECT_FALSE(model.canUndo());
    EXPECT_FALSE(model.canRedo());

    moveSelectedTo(model, 100);
    moveSelectedTo(model, 200);
    // Undo goes from 200 back to 100, leaving one step on each stack, so both buttons are enabled.
    model.undo();
    EXPECT_TRUE(model.canUndo());
    EXPECT_TRUE(model.canRedo());
    EXPECT_EQ(model.state().poses[0].x, 100);
    EXPECT_EQ(model.workingPose().x, 100) << "the working pose follows the restored box";

    moveSelectedTo(model, 300);
    EXPECT_FALSE(model.canRedo()) << "a new edit drops the redo stack";

    moveSelectedTo(model, 300);
    // The steps are the move to 100 and the first move to 300; the move to 200 was undone and then
    // dropped.
    EXPECT_EQ(model.history().undoDepth(), 2u) << "an edit to the same state records nothing";

    model.undo();
    model.undo();
    EXPECT_FALSE(model.canUndo());
    EXPECT_EQ(model.state(), EditorState{}) << "back to the start-up state";
    // Returning to the start-up content does not clear the flag, since it is not derived from
    // comparing states.
    EXPECT_TRUE(model.editorModified());
    model.redo();
    model.redo();
    EXPECT_EQ(model.state().poses[0].x, 300);
    EXPECT_FALSE(model.canRedo());
}

// Snap, grid and selection live outside the EditorState that the history records, so changing them
// leaves nothing to undo.
TEST(EditorHistory, GridAndSelectionAreNotEdits) {
    EditorModel model;
    model.selectBox(2);
    model.setSnap(false);
    model.setSquareGrid(true);
    model.setShownCount(32);
    model.clearSelection();
    EXPECT_FALSE(model.canUndo());
    EXPECT_FALSE(model.editorModified());
}

// The same string is changed in place twice. If a history entry shared storage with the live
// state, the second change would reach back into the first entry and the first undo would not
// return "linear".
TEST(EditorHistory, EntriesAreIndependentCopies) {
    EditorModel model;
    model.selectBox(0);
    model.editableState().transitionEasings[1] = "linear";
    model.commitEdit();
    model.editableState().transitionEasings[1] = "ease-in-out-quartic";
    model.commitEdit();
    model.undo();
    EXPECT_EQ(model.state().transitionEasings[1], "linear");
    model.undo();
    EXPECT_EQ(model.state().transitionEasings[1], "ease-in-out-cubic");
}

TEST(EditorHistory, AStepGroupLeavesOneStepWhileEveryCommitStillRedraws) {
    EditorModel model;
    model.selectBox(0);
    moveSelectedTo(model, 50);
    Recorder recorder(model);
    model.beginStepGroup();
    for (int x : {60, 70, 80}) moveSelectedTo(model, x);
    // A view that follows a drag depends on these calls, so holding back the history step must not
    // hold back the notification.
    EXPECT_EQ(recorder.calls, 3);
    EXPECT_TRUE(recorder.all & ContentChanged);
    EXPECT_EQ(model.history().undoDepth(), 1u) << "nothing is recorded while the group is open";
    model.endStepGroup();
    EXPECT_EQ(model.history().undoDepth(), 2u);
    model.undo();
    EXPECT_EQ(model.state().poses[0].x, 50) << "one undo takes back the whole group";

    // Groups nest by counting. The commit of 90 becomes a step when the outer group closes, not at
    // the inner end.
    model.beginStepGroup();
    model.beginStepGroup();
    moveSelectedTo(model, 90);
    model.endStepGroup();
    EXPECT_EQ(model.history().undoDepth(), 1u) << "an inner group ends inside the outer one";
    model.endStepGroup();
    EXPECT_EQ(model.history().undoDepth(), 2u);

    model.beginStepGroup();
    // The group starts and ends at 90, and its result is compared with the state at its beginning,
    // so the detour over 100 leaves no step.
    moveSelectedTo(model, 100);
    moveSelectedTo(model, 90);
    model.endStepGroup();
    model.endStepGroup();  // an unmatched end changes nothing
    EXPECT_EQ(model.history().undoDepth(), 2u) << "a group that ends where it began records no step";
}

// The selection is not part of the undone state, so it can rest on a disabled box. Code that uses
// the selected box cannot take for granted that it is enabled.
TEST(EditorModel, UndoKeepsTheSelectionEvenOfABoxItDisables) {
    EditorModel model;
    model.selectBox(1);
    model.editableState().poses[1].enabled = true;
    model.commitEdit();
    model.undo();
    EXPECT_EQ(model.selectedBox(), 1);
    EXPECT_FALSE(model.state().poses[1].enabled);
}

TEST(EditorModel, CommitWorkingPoseWritesOnlyGeometry) {
    EditorModel model;
    model.selectBox(1);
    // The working pose differs from the box in all its members. Position, size and crop are taken
    // over by the commit; enabled and source keep the start-up values false and 2.
    model.editableWorkingPose() = BoxPose{true, 9, 10, 20, 300, {1, 2, 3, 4}};
    model.commitWorkingPose();
    EXPECT_EQ(model.state().poses[1], (BoxPose{false, 2, 10, 20, 300, {1, 2, 3, 4}}));
    EXPECT_TRUE(model.editorModified());

    EditorModel none;
    none.editableWorkingPose().x = 55;
    none.commitWorkingPose();
    EXPECT_EQ(none.state(), EditorState{}) << "nothing is selected";
    EXPECT_FALSE(none.editorModified());
}

// Positions count 10 / 3 units per canvas unit and y grows upward, opposite to the canvas. Going
// right with snap first moves the visible corner by 12 to the grid line and then by a 60 wide
// cell: 72 canvas units, or 240. The vertical snap of 6.75 downward is -22.5 and is stored as -22.
// Without snap one canvas unit is 3.33, stored as 3.
TEST(EditorModel, NudgeMovesOneCellWithSnapAndOneUnitWithout) {
    struct Case {
        const char* name;
        bool snap;
        int dx, dy;
        int x, y;
    } cases[] = {
        // Visible 288,162: snapped to 300,168.75, then one cell.
        {"right with snap", true, 1, 0, 240, -22},
        {"down with snap", true, 0, 1, 40, -135},
        {"right without snap", false, 1, 0, 3, 0},
        {"up without snap", false, 0, -1, 0, 3},
    };
    for (const auto& c : cases) {
        EditorModel model;
        model.setSnap(c.snap);
        model.selectBox(0);
        model.nudgeSelectedBox(c.dx, c.dy);
        EXPECT_EQ(model.state().poses[0].x, c.x) << c.name;
        EXPECT_EQ(model.state().poses[0].y, c.y) << c.name;
        // Snapping moves the box to the grid but must not resize it.
        EXPECT_EQ(model.state().poses[0].size, 400) << c.name;
        EXPECT_TRUE(model.canUndo()) << c.name;
    }
    EditorModel disabled;
    disabled.selectBox(3);
    disabled.setSnap(false);
    disabled.nudgeSelectedBox(-1, 0);
    EXPECT_EQ(disabled.state().poses[3].x, -3) << "a disabled box selected through its tab still moves";
}

// The same crop step takes two paths. Unlocked, a left crop of 8000 stands alone and the width
// term drops to 12; locked at 16:9, the terms stay and the top and bottom are cropped by 2250
// each.
TEST(EditorModel, CropStepFitsALockedBoxAndUpdatesAnUnlockedOnesTerms) {
    EditorModel model;
    model.selectBox(0);
    BoxPose cropped = model.state().poses[0];
    cropped.crop.left = 8000;
    model.commitCropStep(0, cropped, CropSide::Left);
    EXPECT_EQ(model.state().poses[0].crop, (geometry::BoxCrop{0, 0, 0, 8000}));
    EXPECT_EQ(model.state().cropAspectWidths[0], 12);
    // The working pose has to follow the commit, or the next edit made through it would bring the
    // old crop back.
    EXPECT_EQ(model.workingPose(), model.state().poses[0]);

    // The lock and its terms are committed first, so the following crop step finds them in the
    // state.
    model.editableState().cropAspectLinked[0] = true;
    model.editableState().cropAspectWidths[0] = 16;
    model.editableState().cropAspectHeights[0] = 9;
    model.commitEdit();
    cropped.crop.left = 8000;
    model.commitCropStep(0, cropped, CropSide::Left);
    EXPECT_EQ(model.state().poses[0].crop, (geometry::BoxCrop{2250, 0, 2250, 8000}));
    EXPECT_EQ(model.state().cropAspectWidths[0], 16);
}

TEST(EditorModel, LoadReplacesTheStateAndStartsAFreshHistory) {
    EditorModel model;
    model.selectBox(2);
    moveSelectedTo(model, 50);
    ASSERT_TRUE(model.canUndo());

    // Subscribing after the first edit keeps that edit's notification out of the count.
    Recorder seen(model);
    const Result<void> loaded = model.loadPresetRecord(presetWith({5, 6, 7, 8}, {{"widescreenGridSubdivisions", 24}}));
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(model.state().poses[3].source, 8);
    EXPECT_EQ(model.selectedBox(), 2) << "the selection is kept";
    // The selected index survives, but the box behind it is new, so the working pose is reloaded
    // from it.
    EXPECT_EQ(model.workingPose(), model.state().poses[2]);
    EXPECT_FALSE(model.canUndo());
    EXPECT_FALSE(model.canRedo());
    EXPECT_FALSE(model.editorModified());
    EXPECT_EQ(model.currentPresetId(), "p-1");
    EXPECT_EQ(model.currentPresetName(), "One");
    EXPECT_EQ(model.grid().widescreenGridSubdivisions, 24);
    EXPECT_EQ(seen.calls, 1) << "one notification for the whole load";
    // The comparison is exact: these five bits and no others, delivered together, so a listener
    // redraws from a model that is already complete.
    EXPECT_EQ(seen.all, ContentChanged | SelectionChanged | GridChanged | HistoryChanged | BindingChanged);

    moveSelectedTo(model, 70);
    EXPECT_TRUE(model.editorModified()) << "the first edit after a load sets it";
    model.undo();
    // Box 3 was loaded at x = 200. The 50 it had before the load cannot be reached, because the
    // load dropped the older steps.
    EXPECT_EQ(model.state().poses[2].x, 200) << "undo stops at the loaded state";
    EXPECT_FALSE(model.canUndo());

    EditorModel fresh;
    ASSERT_TRUE(fresh.loadPresetRecord(presetWith({1, 2, 3, 4})));
    EXPECT_EQ(fresh.selectedBox(), 0) << "with nothing selected box 1 is";
}

// The model is given an edit, a binding and a modified library first, so that a load which cleared
// or replaced part of this before failing would be noticed.
TEST(EditorModel, FailedLoadChangesNothing) {
    EditorModel model;
    model.selectBox(1);
    moveSelectedTo(model, 40);
    model.setCurrentPreset("p-0", "Zero");
    model.setLibraryModified(true);
    const EditorState before = model.state();
    const geometry::GridSettings gridBefore = model.grid();

    // This preset carries a valid grid count next to its empty box list. The count must not be
    // applied, which means the content is checked before the grid is changed.
    Json noBoxes = presetWith({1, 2, 3, 4}, {{"widescreenGridSubdivisions", 30}});
    noBoxes["superSource"]["boxes"] = Json::array();
    // An id is required even when the boxes are good, since the binding to the current preset
    // needs it.
    Json noId = presetWith({1, 2, 3, 4});
    noId.erase("id");
    for (const Json& preset : {noBoxes, noId}) {
        // The recorder lives for one pass, so the count for each preset starts at 0.
        Recorder seen(model);
        const Result<void> r = model.loadPresetRecord(preset);
        ASSERT_FALSE(r);
        EXPECT_EQ(seen.calls, 0);
    }
    EXPECT_EQ(model.loadPresetRecord(noBoxes).error(), "Preset does not contain a SuperSource box");
    EXPECT_EQ(model.state(), before);
    EXPECT_EQ(model.grid(), gridBefore);
    EXPECT_TRUE(model.canUndo());
    EXPECT_TRUE(model.editorModified());
    EXPECT_EQ(model.currentPresetId(), "p-0");
    EXPECT_TRUE(model.libraryModified());
}

// A stored member of the wrong type is read as absent, never a reason to refuse the load.
TEST(EditorModel, AGridCountOrNameOfTheWrongTypeIsReadAsAbsent) {
    EditorModel model;
    const geometry::GridSettings gridBefore = model.grid();
    // The id and the boxes are valid; only optional members have the wrong type. The grid keeps
    // its present values, and the name becomes empty instead of staying at an earlier one.
    const Json preset = presetWith({1, 2, 3, 4}, {{"name", 42}, {"widescreenGridSubdivisions", "8"},
                                                  {"squareGridSubdivisions", 8.5}, {"squareGrid", "yes"}});
    const Result<void> loaded = model.loadPresetRecord(preset);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(model.currentPresetId(), "p-1");
    EXPECT_FALSE(model.currentPresetName().has_value());
    EXPECT_EQ(model.grid(), gridBefore);
    EXPECT_EQ(model.state().poses[3].source, 4);
}

// The name comes from the binding, not from the stored record, so a rename survives an update of
// the preset. Members the editor does not know, such as "extra", pass through.
TEST(EditorModel, EditedCurrentPresetCarriesTheBindingName) {
    EditorModel model;
    const Json stored = presetWith({1, 2, 3, 4}, {{"createdAt", "c"}, {"extra", 1}});
    ASSERT_TRUE(model.loadPresetRecord(stored));
    model.setCurrentPreset("p-1", "Renamed");
    model.selectBox(0);
    moveSelectedTo(model, -80);
    const Json out = model.editedCurrentPreset(stored, "2026-01-01T00:00:00.000Z");
    EXPECT_EQ(out["name"], "Renamed");
    EXPECT_EQ(out["superSource"]["boxes"][0]["x"], -80);
    EXPECT_EQ(out["extra"], 1);
}

// Each operation starts from the same model: bound to "cur", with an unsaved edit and an
// unmodified library. Creating or updating a preset stores the edit and clears editorModified,
// while adding or renaming one leaves it set. Deleting affects the binding and that flag only when
// the id is the current one.
TEST(EditorModel, BindingAndFlagsFollowTheLibraryAndShowOperations) {
    struct Expect {
        std::optional<std::string> id, name;
        bool editorModified, libraryModified;
    };
    struct Case {
        const char* name;
        std::function<void(EditorModel&)> operation;
        Expect want;
    } cases[] = {
        {"new", [](EditorModel& m) { m.presetCreated("new", "New"); }, {"new", "New", false, true}},
        {"capture or import", [](EditorModel& m) { m.presetAdded(); }, {"cur", "Current", true, true}},
        {"update", [](EditorModel& m) { m.presetUpdated(); }, {"cur", "Current", false, true}},
        {"rename the current", [](EditorModel& m) { m.presetRenamed("cur", "Other"); }, {"cur", "Other", true, true}},
        {"rename another", [](EditorModel& m) { m.presetRenamed("x", "Other"); }, {"cur", "Current", true, true}},
        {"delete the current", [](EditorModel& m) { m.presetDeleted("cur"); }, {std::nullopt, std::nullopt, false, true}},
        {"delete another", [](EditorModel& m) { m.presetDeleted("x"); }, {"cur", "Current", true, true}},
        {"open a show", [](EditorModel& m) { m.showOpened(); }, {std::nullopt, std::nullopt, false, false}},
        {"save a show", [](EditorModel& m) { m.showSaved(); }, {"cur", "Current", false, false}},
        {"grid and selection", [](EditorModel& m) { m.setSnap(false); m.clearSelection(); },
         {"cur", "Current", true, false}},
    };
    for (const auto& c : cases) {
        EditorModel model;
        model.setCurrentPreset("cur", "Current");
        model.selectBox(0);
        // The edit sets editorModified, so an operation that clears it can be told from one that
        // leaves it alone.
        moveSelectedTo(model, 10);
        ASSERT_TRUE(model.editorModified());
        const std::size_t steps = model.history().undoDepth();
        c.operation(model);
        EXPECT_EQ(model.currentPresetId(), c.want.id) << c.name;
        EXPECT_EQ(model.currentPresetName(), c.want.name) << c.name;
        EXPECT_EQ(model.editorModified(), c.want.editorModified) << c.name;
        EXPECT_EQ(model.libraryModified(), c.want.libraryModified) << c.name;
        // Operations on the library or the show are not undoable edits, and even dropping the
        // binding keeps the earlier steps available.
        EXPECT_EQ(model.history().undoDepth(), steps) << c.name << ": the history is left alone";
    }
}

}  // namespace
}  // namespace orvane::presets
