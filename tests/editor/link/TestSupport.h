#pragma once

// Shared helpers for the daemon link tests.

#include "editor/link/DaemonClient.h"
#include "editor/link/OfflinePresetStore.h"
#include "tests/editor/platform/FakeServices.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

namespace orvane::link::testing {

// A loopback address with nothing listening on it.
inline QString unusedAddress() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// Runs a task to completion on a nested event loop.
template <typename T>
T run(QCoro::Task<T>&& task) {
    std::optional<T> result;
    QEventLoop loop;
    auto finished = std::move(task).then([&](T value) {
        result.emplace(std::move(value));
        loop.quit();
    });
    if (!result) loop.exec();
    return std::move(*result);
}

inline void run(QCoro::Task<>&& task) {
    bool done = false;
    QEventLoop loop;
    auto finished = std::move(task).then([&] {
        done = true;
        loop.quit();
    });
    if (!done) loop.exec();
}

// Processes events until `done` holds or the time is up; the final check's result.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

inline Json parsed(const char* text) { return Json::parse(text); }

// A store and its fake services, for a client or for the store alone.
struct StoreFixture {
    platform::fakes::FakeKeyValueStore keyValues;
    platform::fakes::FakeClock clock;
    platform::fakes::FakeUuidSource uuids;
    OfflinePresetStore store{keyValues, clock, uuids};

    QString entry() const { return keyValues.values.value(QString::fromLatin1(OfflinePresetStore::kKey)); }
    void setEntry(const QString& text) { keyValues.values[QString::fromLatin1(OfflinePresetStore::kKey)] = text; }
};

inline Json superSourceBlock(int firstX = 0) {
    Json block = parsed(R"({"id":0,"boxes":[]})");
    for (int i = 0; i < 4; ++i)
        block["boxes"].push_back(Json{{"id", i}, {"enabled", i == 0}, {"source", i + 1}, {"x", firstX + i},
                                      {"y", 0}, {"size", 400}, {"cropTop", 0}, {"cropRight", 0},
                                      {"cropBottom", 0}, {"cropLeft", 0}});
    return block;
}

}  // namespace orvane::link::testing
