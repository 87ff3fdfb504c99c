// A rate the daemon refuses stays in the field beside its error, also once the edit ends;
// once the error is gone the field shows the rate in force again.

#include "editor/ui/Editor.h"
#include "editor/ui/ErrorPanel.h"
#include "editor/ui/MainFrame.h"
#include "editor/widgets/NumberField.h"

#include "tests/editor/link/ConnectionTestSupport.h"
#include "tests/editor/ui/EditorWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace orvane::ui {
namespace {

using link::testing::findByAccessibleName;
using link::testing::json;
using link::testing::ScriptedDaemon;
using link::testing::waitUntil;

constexpr int kPatienceMs = 30000;

void typeOver(NumberField* field, const QString& text) {
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

TEST(AnimationRateField, ARefusedRateStaysBesideItsErrorUntilTheErrorGoes) {
    ScriptedDaemon daemon;
    daemon.answers["PUT /api/v1/settings"] = json(503, "");
    testing::EditorWindow shown(daemon.server.address());
    QWidget& window = shown.window;
    shown.editor->start(&window);
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* rate = findByAccessibleName<NumberField>(&window, QStringLiteral("Animation frame rate"));
    ASSERT_NE(rate, nullptr);
    ASSERT_TRUE(waitUntil([&] { return rate->text() == QStringLiteral("25"); }, kPatienceMs)) << "the daemon's rate";
    ErrorPanel* panel = shown.editor->frame()->errorPanel();
    const auto refusalShown = [&] { return panel->isVisible() && panel->message() == QStringLiteral("Daemon returned 503"); };

    typeOver(rate, QStringLiteral("12"));
    ASSERT_TRUE(waitUntil(refusalShown, kPatienceMs)) << panel->message().toStdString();
    QTest::keyClick(rate, Qt::Key_Tab);
    ASSERT_FALSE(rate->hasFocus());
    EXPECT_EQ(rate->text(), QStringLiteral("12")) << "the refused entry stays beside its error";

    auto* dismiss = findByAccessibleName<QAbstractButton>(&window, QStringLiteral("Dismiss error"));
    ASSERT_NE(dismiss, nullptr);
    QTest::mouseClick(dismiss, Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(rate->text(), QStringLiteral("25")) << "the rate in force once the error is gone";

    // The edit ended before the answer came: the refused entry comes back with its error.
    typeOver(rate, QStringLiteral("40"));
    QTest::keyClick(rate, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return refusalShown() && rate->text() == QStringLiteral("40"); }, kPatienceMs))
        << rate->text().toStdString();

    // The next edit is accepted: the answer is the rate in force, and the error is gone.
    daemon.answers["PUT /api/v1/settings"] = json(200, R"({"frameRateHz":30})");
    typeOver(rate, QStringLiteral("3"));
    QTest::keyClick(rate, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return rate->text() == QStringLiteral("30"); }, kPatienceMs)) << rate->text().toStdString();
    EXPECT_FALSE(panel->isVisible());
}

}  // namespace
}  // namespace orvane::ui
