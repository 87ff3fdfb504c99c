// Closing the editor while an operation still waits on a daemon that never answers: the
// requests under way end during the tear-down, and whatever waited on them resumes. It must
// find everything it reaches still whole (the sanitizers report it otherwise) and leave no
// show written or recorded.

#include "editor/ui/Editor.h"
#include "editor/widgets/NumberField.h"

#include "tests/editor/link/ConnectionTestSupport.h"
#include "tests/editor/link/StubServer.h"
#include "tests/editor/show/FakeBridge.h"
#include "tests/editor/ui/EditorWindow.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace orvane::ui {
namespace {

using link::testing::StubRequest;
using link::testing::StubResponse;
using link::testing::waitUntil;

struct Waiting {
    const char* name;
    // Starts the operation in the editor just started.
    std::function<void(testing::EditorWindow&, show::testing::FakeBridge&)> begin;
    // The request that stays unanswered.
    QByteArray request;
};

class EditorTeardown : public ::testing::TestWithParam<Waiting> {};

TEST_P(EditorTeardown, ClosingWhileTheDaemonNeverAnswersEndsCleanly) {
    link::testing::StubServer daemon([](const StubRequest&) {
        StubResponse never;
        never.hang = true;
        return never;
    });
    show::testing::FakeBridge bridge;  // outlives the editor, as the shell's does
    auto shown = std::make_unique<testing::EditorWindow>(daemon.address());
    shown->editor->start(&shown->window, &bridge);
    GetParam().begin(*shown, bridge);
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& r : daemon.requests())
                if (r.method + ' ' + r.path == GetParam().request) return true;
            return false;
        },
        5000));

    shown.reset();

    for (const auto& command : bridge.commands) EXPECT_NE(command, platform::command::recordRecentFile);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, EditorTeardown,
    ::testing::Values(
        Waiting{"SavingEditsOfTheCurrentPreset",
                [](testing::EditorWindow& shown, show::testing::FakeBridge& bridge) {
                    shown.services.fileDialogs.answers.push_back(QStringLiteral("/shows/evening.orvane"));
                    shown.editor->model().setCurrentPreset("p1", "Wide");
                    shown.editor->model().setEditorModified(true);
                    bridge.raise(platform::event::menuSaveShow);
                },
                // The save reads the whole library in one request first.
                "GET /api/v1/presets?full=true"},
        Waiting{"OpeningARecentShow",
                [](testing::EditorWindow& shown, show::testing::FakeBridge& bridge) {
                    const QString path = QStringLiteral("/shows/evening.orvane");
                    shown.services.textFiles.files[path] = QStringLiteral(
                        R"({"schemaVersion": 1, "settings": {"frameRateHz": 50, "atemHost": ""}, "presets": []})");
                    bridge.raise(platform::event::menuOpenRecent, path.toStdString());
                },
                "PUT /api/v1/presets"},
        Waiting{"ChangingTheAnimationRate",
                [](testing::EditorWindow& shown, show::testing::FakeBridge&) {
                    auto* rate = link::testing::findByAccessibleName<NumberField>(
                        &shown.window, QStringLiteral("Animation frame rate"));
                    ASSERT_NE(rate, nullptr);
                    rate->selectAll();
                    QTest::keyClicks(rate, QStringLiteral("30"));
                },
                "PUT /api/v1/settings"}),
    [](const ::testing::TestParamInfo<Waiting>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::ui
