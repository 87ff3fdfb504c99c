// Loading through the daemon link: with no daemon listening the offline store answers; a
// slow daemon answering after the editor closed touches nothing.

#include "editor/presets/LoadPreset.h"

#include "tests/editor/link/StubServer.h"
#include "tests/editor/link/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::presets {
namespace {

// Base classes are built before members, so the fixture's store exists by the time client is given
// it.
class LoadPresetOffline : public ::testing::Test, public link::testing::StoreFixture {
protected:
    link::DaemonClient client{store, link::testing::unusedAddress()};
    EditorModel model;
    QStringList errors;
    // Keeps every report, including the empty string that clears the slot, so errors shows the
    // whole sequence of calls.
    OperationErrorSlot slot = [this](const QString& m) { errors << m; };
    QObject owner;
};

TEST_F(LoadPresetOffline, LoadsTheStoredPresetAndBindsTheEditor) {
    // The box with id 1 is listed before the one with id 0 and has its crop nested, while the
    // others use flat crop fields. Both forms have to load.
    setEntry(QStringLiteral(R"([{"schemaVersion":1,"id":"p-7","name":"Wide","squareGrid":true,
        "squareGridSubdivisions":48,
        "superSource":{"id":0,"boxes":[
          {"id":1,"enabled":true,"source":3,"x":10,"y":0,"size":300,"crop":{"top":0,"right":0,"bottom":0,"left":0}},
          {"id":0,"enabled":true,"source":2,"x":0,"y":0,"size":400,"cropTop":0,"cropRight":0,"cropBottom":0,"cropLeft":0},
          {"id":2,"enabled":false,"source":4,"x":0,"y":0,"size":400,"cropTop":0,"cropRight":0,"cropBottom":0,"cropLeft":0},
          {"id":3,"enabled":false,"source":5,"x":0,"y":0,"size":400,"cropTop":0,"cropRight":0,"cropBottom":0,"cropLeft":0}]}}])"));
    const Result<void> r = link::testing::run(loadPreset(model, client, QStringLiteral("p-7"), slot, &owner));
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(errors, QStringList{QString()}) << "the slot is cleared and nothing else";
    // Boxes are placed by id, not by position in the list: the first entry has source 3 but
    // belongs in poses[1].
    EXPECT_EQ(model.state().poses[0].source, 2);
    EXPECT_EQ(model.state().poses[1].source, 3);
    EXPECT_EQ(model.currentPresetId(), "p-7");
    EXPECT_EQ(model.currentPresetName(), "Wide");
    EXPECT_TRUE(model.grid().squareGrid);
    EXPECT_EQ(model.grid().squareGridSubdivisions, 48);
}

TEST_F(LoadPresetOffline, FailuresLeaveTheirMessageAndChangeNothing) {
    setEntry(QStringLiteral(R"([{"id":"empty","name":"Empty","superSource":{"id":0,"boxes":[]}}])"));
    // One committed edit gives the editor a state and an undo step that a failed load could
    // damage.
    model.selectBox(0);
    model.editableWorkingPose().x = 99;
    model.commitWorkingPose();
    const EditorState before = model.state();

    const Result<void> missing = link::testing::run(loadPreset(model, client, QStringLiteral("nope"), slot, &owner));
    ASSERT_FALSE(missing);
    // Each attempt first clears the slot, so an empty string comes before the failure text.
    EXPECT_EQ(errors, (QStringList{QString(), QStringLiteral("Preset not found")}));

    errors.clear();
    const Result<void> empty = link::testing::run(loadPreset(model, client, QStringLiteral("empty"), slot, &owner));
    ASSERT_FALSE(empty);
    EXPECT_EQ(errors, (QStringList{QString(), QStringLiteral("Preset does not contain a SuperSource box")}));
    // Checked after both failures: the pose with x at 99 is still there, its undo step survives
    // and no preset has been bound.
    EXPECT_EQ(model.state(), before);
    EXPECT_TRUE(model.canUndo());
    EXPECT_FALSE(model.currentPresetId());
}

TEST(LoadPresetSlowDaemon, AnAnswerAfterTheEditorClosedTouchesNeitherModelNorSlot) {
    link::testing::StubServer daemon([](const link::testing::StubRequest&) {
        link::testing::StubResponse held;
        // The stub keeps the request open until releaseHeld, so the test decides when the answer
        // arrives.
        held.hang = true;
        return held;
    });
    link::testing::StoreFixture store;
    link::DaemonClient client(store.store, daemon.address());
    // Held by pointer so that the test can destroy them while the load is still waiting.
    auto model = std::make_unique<EditorModel>();
    auto owner = std::make_unique<QObject>();
    auto errors = std::make_unique<QStringList>();
    // The slot holds a bare pointer to the list, so it must not be called once errors has been
    // reset.
    OperationErrorSlot slot = [list = errors.get()](const QString& m) { *list << m; };
    std::optional<Result<void>> result;
    auto loading = loadPreset(*model, client, QStringLiteral("p-7"), slot, owner.get()).then([&](Result<void> r) {
        result = std::move(r);
    });
    // The request has to reach the daemon first; otherwise the objects could go before the load is
    // waiting for its answer.
    ASSERT_TRUE(link::testing::waitUntil([&] { return daemon.heldCount() == 1; }, 30000));

    // The window closes: the editor's model and error panel go while the daemon is still slow.
    owner.reset();
    model.reset();
    errors.reset();
    // The late answer has status 200 and the requested id, so the failure expected below does not
    // come from an error status.
    daemon.releaseHeld(link::testing::json(200, R"({"id":"p-7","name":"Wide","superSource":{"id":0,"boxes":[
        {"id":0,"enabled":true,"source":2,"x":0,"y":0,"size":400}]}})"));
    // The load must still finish, with an error, so that code waiting on it is not left suspended.
    ASSERT_TRUE(link::testing::waitUntil([&] { return result.has_value(); }, 30000));
    EXPECT_FALSE(*result);
}

}  // namespace
}  // namespace orvane::presets
