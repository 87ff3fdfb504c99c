// Capture end to end: the real daemon linked to atem-sim, the editor's Capture button, and
// the captured preset loaded back into the editor.

#include "core/geometry/BoxModel.h"
#include "core/records/StoredLayout.h"
#include "editor/link/DaemonLink.h"
#include "editor/presets/PresetPanel.h"
#include "tests/editor/link/DaemonProcess.h"
#include "tests/editor/link/TestSupport.h"
#include "tests/editor/ui/EditorWindow.h"
#include "tests/editor/ui/SimProcess.h"
#include "tests/support/Accessibility.h"

#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>

namespace orvane::ui {
namespace {

using link::Json;
using link::testing::run;
using link::testing::waitUntil;

// A layout unlike the simulator's own: every box moved, sized, cropped and on its own input.
Json movedLayout() {
    // Sources, positions and sizes differ from box to box, so swapped boxes would show. Each crop
    // side is non-zero in at least one box, and box 2 is off, so a lost crop side or enabled flag
    // would show too.
    return Json::parse(R"({"id":0,"boxes":[
        {"id":0,"enabled":true,"source":2,"x":-800,"y":450,"size":500,"cropTop":0,"cropRight":1000,"cropBottom":0,"cropLeft":0},
        {"id":1,"enabled":true,"source":3,"x":800,"y":-450,"size":300,"cropTop":2000,"cropRight":0,"cropBottom":0,"cropLeft":0},
        {"id":2,"enabled":false,"source":4,"x":0,"y":0,"size":250,"cropTop":0,"cropRight":0,"cropBottom":0,"cropLeft":0},
        {"id":3,"enabled":true,"source":1,"x":-1200,"y":-600,"size":200,"cropTop":0,"cropRight":0,"cropBottom":3000,"cropLeft":500}]})");
}

TEST(Capture, TheSimulatorsLayoutComesBackAsAPresetLoadedIntoTheSameFourPoses) {
    // The simulator has to run first, because the daemon is started with the environment it
    // supplies.
    orvane::testing::SimProcess sim;
    ASSERT_TRUE(sim.start({}));
    link::testing::DaemonProcess daemon;
    ASSERT_TRUE(daemon.start(0, sim.daemonEnvironment()));

    testing::EditorWindow shown(daemon.address());
    Editor& editor = *shown.editor;
    editor.start(&shown.window);
    // This is the client of the editor's own link, so the test and the editor talk to the same
    // daemon.
    link::DaemonClient& client = editor.daemonLink().client();
    ASSERT_TRUE(run(client.connectSwitcher(QStringLiteral("127.0.0.1"))).ok());
    // Connected to the simulator, not to the daemon's own simulated switcher.
    const auto& connection = editor.daemonLink().connection();
    // The order of the two conditions matters: the status is dereferenced only once the link
    // reports a connection.
    ASSERT_TRUE(waitUntil([&] { return connection.connected() && connection.status()->mode != QStringLiteral("mock"); },
                          30000));

    // Put the layout on the switcher without the editor, then read what it holds.
    const auto recalled = run(client.recallLayout({std::nullopt, true, movedLayout(), std::nullopt}));
    ASSERT_TRUE(recalled.ok()) << recalled.error();
    std::optional<records::StoredLayout> onSwitcher;
    // A successful recall is not taken as proof that the state already shows the layout, so the
    // state is fetched again until it matches. A failed or incomplete read counts as "not yet" and
    // is retried until the time runs out.
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto state = run(client.getState());
            if (!state || !state->superSourceZeroBoxes()) return false;
            auto layout = records::readStoredLayout(Json{{"boxes", *state->superSourceZeroBoxes()}});
            // Both sides go through readStoredLayout, so parsed layouts are compared and
            // differences in JSON form do not matter.
            if (!layout || !(*layout == *records::readStoredLayout(movedLayout()))) return false;
            onSwitcher = *layout;
            return true;
        },
        30000));

    QAccessibleInterface* found = orvane::testing::findAccessible(&shown.window, QAccessible::Button, QStringLiteral("Capture"));
    ASSERT_TRUE(found);
    auto* capture = qobject_cast<QAbstractButton*>(found->object());
    // A click on a disabled button does nothing, and the test would then wait in vain for a
    // preset.
    ASSERT_TRUE(waitUntil([&] { return capture->isEnabled(); }, 10000));
    QTest::mouseClick(capture, Qt::LeftButton);

    const auto& model = editor.model();
    // The click returns before the capture is done; a current preset id is the sign that the new
    // preset has been loaded. On a timeout the editor's own error text is printed.
    ASSERT_TRUE(waitUntil([&] { return model.currentPresetId().has_value(); }, 30000))
        << editor.errors().operationError().toStdString();
    EXPECT_TRUE(model.currentPresetName()->starts_with("Captured ")) << *model.currentPresetName();
    // The editor matches the preset it has just loaded, while the library has gained an entry, so
    // only the second flag is set.
    EXPECT_FALSE(model.editorModified());
    EXPECT_TRUE(model.libraryModified());
    ASSERT_FALSE(editor.daemonLink().presetList().empty());
    EXPECT_EQ(editor.daemonLink().presetList().at(0).id, *model.currentPresetId()) << "the capture comes first";
    // The expected poses come from the layout read back from the switcher. The index runs from 0
    // but the message counts from 1, so index 3 fails as "box 4".
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(model.state().poses[std::size_t(i)], geometry::toPose((*onSwitcher)[std::size_t(i)])) << "box " << i + 1;
}

}  // namespace
}  // namespace orvane::ui
