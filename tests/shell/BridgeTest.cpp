/*
 * Drives NativeBridge without a window, through its two sides: invoke takes a command name with
 * JSON arguments and answers a value or an error text, and listen with broadcast carries named
 * events to callbacks. Each test builds its own BridgeFixture, so approvals, quit statuses and
 * listeners do not carry over. The recent-file tests also hand the bridge a RecentFilesState and
 * compare its answers with the list, the file on disk and the menu callback.
 */
#include "shell/NativeBridge.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>

namespace orvane::shell {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct BridgeFixture {
    // Declared before the bridge, which is constructed with it. Both work on the same state, so a
    // test can see through take() what a command approved.
    CloseState closeState;
    std::vector<int> quits;
    // The callback collects the status instead of ending the process. It captures this, so a
    // fixture must stay where it was built.
    NativeBridge bridge{closeState, [this](int status) { quits.push_back(status); }};
};

TEST(NativeBridge, KnownCommandsAnswerAndOthersAreRefused) {
    BridgeFixture f;
    struct Case {
        const char* command;
        json args;
        bool ok;
        json answer;
    };
    // Recording is refused here even with a good path, because this fixture has no recent list
    // set; the same call succeeds further down after setRecentFiles. Asking for the most recent
    // file without a list is no error and answers null. Command names are matched with their
    // letter case.
    const Case cases[] = {
        {"get_app_version", json::object(), true, "1.0.6"},
        {"approve_close", json::object(), true, nullptr},
        {"get_most_recent_file", json::object(), true, nullptr},
        {"record_recent_file", {{"path", "/shows/a.orvane"}}, false, nullptr},
        {"record_recent_file", json::object(), false, nullptr},
        {"record_recent_file", {{"path", 42}}, false, nullptr},
        {"open_show", json::object(), false, nullptr},
        {"", json::object(), false, nullptr},
        {"GET_APP_VERSION", json::object(), false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
        const auto result = f.bridge.invoke(c.command, c.args);
        // Stops the test on a mismatch, so an answer is not read from a refused result, nor an
        // error from a good one.
        ASSERT_EQ(result.ok(), c.ok);
        if (c.ok) EXPECT_EQ(*result, c.answer);
        else EXPECT_FALSE(result.error().empty());
    }
    EXPECT_TRUE(f.quits.empty());
}

TEST(NativeBridge, UnknownCommandChangesNothing) {
    BridgeFixture f;
    ASSERT_FALSE(f.bridge.invoke("approve_everything", json::object()).ok());
    // take() reads the approval and clears it. False here shows that the refused command left none
    // behind.
    EXPECT_FALSE(f.closeState.take());
    ASSERT_TRUE(f.bridge.invoke("approve_close", json::object()).ok());
    ASSERT_TRUE(f.bridge.invoke("approve_close", json::object()).ok());
    // Two approvals still let exactly one close through.
    EXPECT_TRUE(f.closeState.take());
    EXPECT_FALSE(f.closeState.take());
}

TEST(NativeBridge, ApproveQuitEndsWithStatusZero) {
    BridgeFixture f;
    ASSERT_TRUE(f.bridge.invoke("approve_quit", json::object()).ok());
    // Comparing the whole vector checks the number of calls as well as the status.
    EXPECT_EQ(f.quits, std::vector<int>{0});
}

TEST(NativeBridge, MostRecentFileIsTheFirstExistingRegularFile) {
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("orvane-bridge-" + std::to_string(::getpid()));
    // The folder has the file extension too, so a check by name alone would wrongly pick it. This
    // call also creates dir itself.
    fs::create_directories(dir / "folder.orvane");
    std::ofstream(dir / "b.orvane") << "{}";
    BridgeFixture f;
    // Newest first: the first entry does not exist, the second is a folder, so the third is the
    // answer.
    RecentFilesState recent(dir / "recent-files.json",
                            {(dir / "gone.orvane").string(), (dir / "folder.orvane").string(),
                             (dir / "b.orvane").string()});
    // The bridge works on this object through its address, so recent has to live as long as
    // commands may use it.
    f.bridge.setRecentFiles(&recent, {});
    const auto answer = f.bridge.invoke("get_most_recent_file", json::object());
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(*answer, (dir / "b.orvane").string());
    fs::remove_all(dir);
}

TEST(NativeBridge, RecordRecentFileKeepsThePathAndRebuildsTheMenu) {
    const fs::path dir = fs::temp_directory_path() / ("orvane-bridge-record-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    BridgeFixture f;
    RecentFilesState recent(dir / "recent-files.json", {});
    std::vector<std::vector<std::string>> menus;
    f.bridge.setRecentFiles(&recent, [&](const std::vector<std::string>& files) { menus.push_back(files); });

    // Refused before anything changes.
    for (const json& args : {json::object(), json{{"path", 42}}, json{{"file", "/a.orvane"}}, json("/a.orvane")}) {
        SCOPED_TRACE(args.dump());
        // The four forms are an object without the key, a path that is a number, an object with
        // another key, and a bare string in place of an object.
        EXPECT_FALSE(f.bridge.invoke("record_recent_file", args).ok());
    }
    EXPECT_FALSE(fs::exists(dir / "recent-files.json"));
    EXPECT_TRUE(menus.empty());

    const auto answer = f.bridge.invoke("record_recent_file", {{"path", "/shows/a.orvane"}});
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(*answer, nullptr);
    EXPECT_EQ(recent.files(), std::vector<std::string>{"/shows/a.orvane"});
    // One inner list means one rebuild, made with the list that already holds the new path.
    EXPECT_EQ(menus, (std::vector<std::vector<std::string>>{{"/shows/a.orvane"}}));
    std::ifstream in(dir / "recent-files.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[\n  \"/shows/a.orvane\"\n]");

    // A failed write reaches the editor as the error text.
    fs::remove(dir / "recent-files.json");
    // A folder under the file's name makes the write fail for root as well, which taking away
    // permissions would not.
    fs::create_directories(dir / "recent-files.json");
    const auto failed = f.bridge.invoke("record_recent_file", {{"path", "/shows/b.orvane"}});
    ASSERT_FALSE(failed.ok());
    EXPECT_NE(failed.error().find("recent-files.json"), std::string::npos) << failed.error();
    // Still the one rebuild from the successful record: a failed write does not reach the menu
    // callback.
    EXPECT_EQ(menus.size(), 1u);
    fs::remove_all(dir);
}

TEST(NativeBridge, EventsReachEveryListenerOfThatNameUntilReleased) {
    BridgeFixture f;
    std::vector<std::string> heard;
    const auto a = f.bridge.listen("native-close-requested", [&](const json&) { heard.push_back("a"); });
    const auto b = f.bridge.listen("native-close-requested", [&](const json&) { heard.push_back("b"); });
    const auto c = f.bridge.listen("native-menu-open-recent",
                                   [&](const json& path) { heard.push_back(path.get<std::string>()); });
    ASSERT_TRUE(a.ok() && b.ok() && c.ok());
    // Event names are checked when listening, so a misspelt name fails at once instead of staying
    // silent.
    EXPECT_FALSE(f.bridge.listen("native-menu-explode", [](const json&) {}).ok());

    // The return value is the number of listeners reached, so other names do not count.
    EXPECT_EQ(f.bridge.broadcast("native-close-requested", nullptr), 2);
    EXPECT_EQ(f.bridge.broadcast("native-menu-open-recent", "/shows/x.orvane"), 1);
    f.bridge.unlisten(*a);
    EXPECT_EQ(f.bridge.broadcast("native-close-requested", nullptr), 1);
    // Listeners of one name run in the order they were added. After a is released, the last
    // broadcast adds only the final "b".
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "/shows/x.orvane", "b"}));
}

}  // namespace
}  // namespace orvane::shell
