// Status polling against the real daemon being stopped and started again.

#include "editor/ui/ConnectionBar.h"
#include "editor/link/ConnectionController.h"

#include "tests/editor/link/ConnectionTestSupport.h"
#include "tests/editor/link/DaemonProcess.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <algorithm>
#include <gtest/gtest.h>

namespace orvane::ui {

using namespace link;
namespace {

using testing::waitUntil;

// Counts the status polls sent and those under way at any moment.
class PollCountingNetwork : public QNetworkAccessManager {
public:
    int outstanding = 0;
    int mostOutstanding = 0;
    int started = 0;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override {
        QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, data);
        if (request.url().path() == QStringLiteral("/api/v1/status")) {
            ++started;
            mostOutstanding = std::max(mostOutstanding, ++outstanding);
            connect(reply, &QNetworkReply::finished, this, [this] { --outstanding; });
        }
        return reply;
    }
};

TEST(Polling, TheIndicatorFollowsTheDaemonStoppingAndStarting) {
    testing::DaemonProcess daemon;
    ASSERT_TRUE(daemon.start());
    const quint16 port = daemon.port();

    testing::StoreFixture store;
    PollCountingNetwork network;
    {
        DaemonClient client(store.store, daemon.address(), {}, &network);
        ConnectionController connection(client);
        ConnectionBar bar(connection);
        const auto shows = [&](const QString& text) { return bar.indicatorText()->text() == text; };

        testing::run(connection.startStatus());
        ASSERT_TRUE(shows(QStringLiteral("Connected: Mock ATEM"))) << bar.indicatorText()->text().toStdString();
        // Let a few rounds run while connected.
        ASSERT_TRUE(waitUntil([&] { return network.started >= 3; }, 20000));

        // The first poll that goes out after the daemon stopped (or started) already shows
        // it: counted in polls, not in time, so a loaded machine cannot fail it. Stopping and
        // starting block this thread, so no poll starts while they run.
        daemon.stop();
        const int beforeStop = network.started;
        ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("Daemon not running")); }, 20000));
        EXPECT_LE(network.started - beforeStop, 1) << "Disconnected after " << network.started - beforeStop << " polls";
        EXPECT_TRUE(connection.verifiedPresetIds().isEmpty());

        ASSERT_TRUE(daemon.start(port)) << "the daemon did not start again on port " << port;
        const int beforeStart = network.started;
        ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("Connected: Mock ATEM")); }, 20000));
        EXPECT_LE(network.started - beforeStart, 1) << "Connected after " << network.started - beforeStart << " polls";

        connection.stopPolling();
        waitUntil([&] { return network.outstanding == 0; }, 30000);
    }
    EXPECT_EQ(network.mostOutstanding, 1);
}

}  // namespace
}  // namespace orvane::ui
