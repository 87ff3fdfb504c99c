// Loading the library's list into the link: the rows are read on a worker thread and only
// swapped in on the UI thread, so the list must still arrive whole and in order, failures
// must leave it alone, and the link may go while the read is under way.

#include "editor/link/DaemonLink.h"

#include "tests/editor/link/ConnectionTestSupport.h"
#include "tests/editor/platform/FakeServices.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace orvane::link {
namespace {

using testing::json;
using testing::run;
using testing::ScriptedDaemon;
using testing::waitUntil;

// Summaries as the daemon lists them, each with its own four boxes so that a row read
// into the wrong place or out of order shows.
Json summaries(int count) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        Json boxes = Json::array();
        for (int b = 0; b < 4; ++b)
            boxes.push_back({{"id", b}, {"enabled", b != 2}, {"source", b + 1}, {"x", i - 1000 * b},
                             {"y", 200 - b}, {"size", 300 + b}, {"cropTop", 0}, {"cropRight", b},
                             {"cropBottom", 0}, {"cropLeft", i % 7}});
        list.push_back({{"id", "p" + std::to_string(i)},
                        {"name", "Layout " + std::to_string(i)},
                        {"createdAt", "2025-01-31T14:03:27.512Z"},
                        {"source", {{"mode", "mock"}, {"apiVersion", nullptr}}},
                        {"boxes", std::move(boxes)}});
    }
    return list;
}

// The same presets as the offline store keeps them: full records with their boxes inside.
Json storedPresets(const Json& listed) {
    Json presets = Json::array();
    for (const Json& s : listed)
        presets.push_back({{"schemaVersion", 1}, {"id", s["id"]}, {"name", s["name"]}, {"createdAt", s["createdAt"]},
                           {"source", s["source"]}, {"superSource", {{"id", 0}, {"boxes", s["boxes"]}}}});
    return presets;
}

TEST(PresetListLoad, TheListArrivesWholeAndInOrderFromTheDaemonAndOffline) {
    const Json listed = summaries(1000);
    const auto expected = records::readSummaryRows(listed);
    ASSERT_EQ(expected.size(), 1000u);
    ASSERT_EQ(expected[999].boxCount, 4);

    ScriptedDaemon daemon;
    daemon.answers["GET /api/v1/presets"] = json(200, QByteArray::fromStdString(listed.dump()));
    platform::fakes::FakeServices services;
    services.keyValueStore.values[QString::fromLatin1(OfflinePresetStore::kKey)] =
        QString::fromStdString(storedPresets(listed).dump());

    for (const QString& address : {daemon.server.address(), testing::unusedAddress()}) {
        const bool offline = address != daemon.server.address();
        DaemonLink link(services.services(), address);
        QSignalSpy reset(&link.presetList(), &QAbstractItemModel::modelReset);
        run(link.loadPresetList());
        EXPECT_TRUE(link.presetList().rows() == expected) << (offline ? "offline" : "daemon");
        EXPECT_EQ(reset.count(), 1) << (offline ? "offline" : "daemon");
    }
}

// A failed read leaves the list as it was, and fails with the same message as the list read
// that hands back the summaries themselves.
TEST(PresetListLoad, AFailedReadKeepsTheListAndSaysWhy) {
    struct Case {
        const char* name;
        testing::StubResponse answer;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"status", json(503, "[]"), "Daemon returned 503"},
        {"not JSON", json(200, "[{"), "The daemon's answer is not valid JSON"},
        {"not an array", json(200, R"({"id":"p1"})"), "Unexpected daemon answer: the preset list is not an array"},
    };
    for (const auto& c : cases) {
        ScriptedDaemon daemon;
        daemon.answers["GET /api/v1/presets"] = c.answer;
        platform::fakes::FakeServices services;
        DaemonLink link(services.services(), daemon.server.address());
        link.setPresetList(records::readSummaryRows(summaries(2)));
        const auto before = link.presetList().rows();

        const Result<SummaryRows> rows = run(link.client().listPresetRows());
        const Result<Json> listed = run(link.client().listPresets());
        ASSERT_FALSE(rows.ok()) << c.name;
        EXPECT_EQ(rows.error(), c.message) << c.name;
        EXPECT_EQ(listed.error(), c.message) << c.name;

        run(link.loadPresetList());
        EXPECT_TRUE(link.presetList().rows() == before) << c.name;
    }
}

// One entry that cannot be listed is left out; the list keeps the rest. A record the
// library holds without a text name is listed, with none.
TEST(PresetListLoad, AnEntryWithoutATextIdIsLeftOut) {
    ScriptedDaemon daemon;
    daemon.answers["GET /api/v1/presets"] =
        json(200, R"([{"id":"p1","name":"One"},{"name":"Two"},{"id":"p3","name":3},{"id":"p4","name":"Four"}])");
    platform::fakes::FakeServices services;
    DaemonLink link(services.services(), daemon.server.address());
    run(link.loadPresetList());
    ASSERT_EQ(link.presetList().size(), 3);
    EXPECT_EQ(link.presetList().at(0).id, "p1");
    EXPECT_EQ(link.presetList().at(1).id, "p3");
    EXPECT_EQ(link.presetList().at(1).name, "");
    EXPECT_EQ(link.presetList().at(2).id, "p4");
}

// The only worker is held, so the answer's read waits behind it while the link is
// destroyed; when the read ends, nothing may touch the link (the sanitizers watch).
TEST(PresetListLoad, TheLinkCanGoWhileTheListIsBeingRead) {
    ScriptedDaemon daemon;
    daemon.answers["GET /api/v1/presets"] = json(200, QByteArray::fromStdString(summaries(500).dump()));
    platform::fakes::FakeServices services;
    QNetworkAccessManager network;
    bool answered = false;
    QObject::connect(&network, &QNetworkAccessManager::finished, [&] { answered = true; });

    QThreadPool& pool = *QThreadPool::globalInstance();
    QSemaphore hold;
    struct Restore {
        QThreadPool& pool;
        QSemaphore& hold;
        int threads = pool.maxThreadCount();
        ~Restore() {
            hold.release();
            pool.waitForDone();
            pool.setMaxThreadCount(threads);
        }
    } restore{pool, hold};
    pool.setMaxThreadCount(1);
    pool.start([&hold] { hold.acquire(); });

    auto link = std::make_unique<DaemonLink>(services.services(), daemon.server.address(), nullptr, &network);
    QCoro::Task<> load = link->loadPresetList();
    ASSERT_TRUE(waitUntil([&] { return answered; }, 10000));
    EXPECT_TRUE(link->presetList().empty());
    link.reset();

    hold.release();
    run(std::move(load));
}

}  // namespace
}  // namespace orvane::link
