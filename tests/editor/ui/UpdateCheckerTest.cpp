// The update check through a stand-in shell and manifest server: what it asks for, what it
// makes of the answers, and that a failure anywhere ends it without a word.

#include "editor/ui/UpdateChecker.h"

#include "tests/editor/platform/FakeServices.h"

#include <QTest>
#include <gtest/gtest.h>

namespace orvane::ui {
namespace {

// A shell that only knows its version, or refuses every command.
class VersionBridge final : public platform::ShellBridge {
public:
    // With version reset, even the version command is refused, which is how a test plays a shell
    // that can't answer.
    Result<nlohmann::json> invoke(std::string_view command, const nlohmann::json&) override {
        if (!version || command != platform::command::getAppVersion) return Error{"Unknown command"};
        return nlohmann::json(*version);
    }
    Result<int> listen(std::string_view event, Handler handler) override {
        if (event != platform::event::menuCheckForUpdates) return Error{"Unknown event"};
        // The handler is kept so that a test can call it as the menu would.
        menuCheck = std::move(handler);
        return 1;
    }
    void unlisten(int) override { menuCheck = nullptr; }
    std::optional<std::string> version = "1.0.6";
    Handler menuCheck;
};

struct Checker {
    VersionBridge bridge;
    platform::fakes::FakeManifestFetcher fetcher;
    platform::fakes::FakeUrlOpener urls;
    // The checker is given the three fakes above it, so they are declared first and outlive it.
    UpdateChecker checker{bridge, fetcher, urls, QStringLiteral("http://127.0.0.1:9")};
    int changes = 0;
    Checker() { QObject::connect(&checker, &UpdateChecker::stateChanged, [this] { ++changes; }); }

    void check(bool userRequested, std::optional<QString> manifest) {
        fetcher.answer = std::move(manifest);
        // waitFor runs the event loop until the check has finished, so its outcome can be examined
        // as soon as this returns.
        QCoro::waitFor(checker.checkForUpdates(userRequested));
    }
};

TEST(UpdateChecker, OffersANewerVersionAndOpensItsDownloadPage) {
    Checker c;
    c.check(false, R"({"version":"1.0.7"})");
    EXPECT_EQ(c.fetcher.requested, QStringList{"http://127.0.0.1:9/orvane/latest.json"});
    EXPECT_EQ(c.checker.state().newerVersion, "1.0.7");
    EXPECT_EQ(c.changes, 1);
    c.checker.openDownloadPage();
    EXPECT_EQ(c.urls.opened, QStringList{"http://127.0.0.1:9/orvane"});

    c.checker.dismiss();
    // The same version is offered again, so only the operator's asking can have cleared the
    // dismissal.
    c.check(true, R"({"version":"1.0.7"})");
    EXPECT_FALSE(c.checker.state().dismissed) << "checking again shows the dismissed notice again";
}

TEST(UpdateChecker, OnlyTheMenusCheckSaysTheVersionIsCurrent) {
    Checker c;
    c.check(false, R"({"version":"1.0.6"})");
    EXPECT_EQ(c.changes, 0);
    EXPECT_FALSE(c.checker.state().message);
    ASSERT_TRUE(c.bridge.menuCheck) << "the checker answers the menu's event";
    c.bridge.menuCheck(nullptr);
    // Calling the handler gives nothing to wait on, so the test polls until the message appears.
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.checker.state().message.has_value(); }, 30000));
    EXPECT_EQ(c.checker.state().message, "Orvane 1.0.6 is up to date.");
}

TEST(UpdateChecker, AFailureAnywhereEndsTheCheckSilently) {
    // In turn: no answer at all, a version that is a number instead of text, and an answer that
    // isn't JSON.
    const std::optional<QString> failures[] = {std::nullopt, QString(R"({"version":2})"), QString("<html>")};
    for (const auto& manifest : failures) {
        Checker c;
        // Even a check the operator asked for stays silent when it fails.
        c.check(true, manifest);
        EXPECT_EQ(c.changes, 0);
        EXPECT_FALSE(c.checker.state().newerVersion || c.checker.state().message);
    }
    Checker noShell;
    // The manifest offers version 2, so the silence that follows comes from the missing running
    // version and not from having nothing newer.
    noShell.bridge.version.reset();
    noShell.check(true, R"({"version":"2"})");
    EXPECT_TRUE(noShell.fetcher.requested.isEmpty()) << "without the running version nothing is fetched";
    EXPECT_EQ(noShell.changes, 0);
}

}  // namespace
}  // namespace orvane::ui
