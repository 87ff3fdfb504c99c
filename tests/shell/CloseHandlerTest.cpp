/*
 * Closes a real QMainWindow and checks when CloseHandler lets it go. Without an approval the close
 * is refused and reported as a closeRequested event through the bridge, which the fixture counts
 * in requests. An approve_close command sets the closeState that handler and bridge share, and the
 * next close uses it up.
 */
#include "shell/CloseHandler.h"
#include "shell/NativeBridge.h"

#include <QMainWindow>
#include <gtest/gtest.h>

namespace orvane::shell {
namespace {

using nlohmann::json;

// A real main window with the handler and the bridge wired as at start-up.
struct CloseFixture : ::testing::Test {
    CloseState closeState;
    NativeBridge bridge{closeState, [](int) {}};
    QMainWindow window;
    int requests = 0;

    void SetUp() override {
        new CloseHandler(window, closeState,
                         [this] { bridge.broadcast(platform::event::closeRequested, nullptr); });
        ASSERT_TRUE(bridge.listen(platform::event::closeRequested, [this](const json& payload) {
            EXPECT_TRUE(payload.is_null());
            ++requests;
        }).ok());
        window.show();
    }
};

TEST_F(CloseFixture, AnUnapprovedCloseIsRefusedAndReported) {
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(window.close());
    EXPECT_EQ(requests, 2);
}

TEST_F(CloseFixture, TwoApprovalsLetExactlyOneCloseThrough) {
    ASSERT_TRUE(bridge.invoke("approve_close", json::object()).ok());
    ASSERT_TRUE(bridge.invoke("approve_close", json::object()).ok());
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(requests, 0);

    // Shown again to try a second close: the two approvals were not added up, so this one is
    // refused and reported.
    window.show();
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(requests, 1);
}

}  // namespace
}  // namespace orvane::shell
