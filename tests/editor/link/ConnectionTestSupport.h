/*
 * Gives connection tests a stub server whose replies come from a map keyed by method and path, and
 * a client with its controller wired to an address. The server's handler looks the key up on each
 * request, so a test changes what the daemon says by assigning to the map between calls, and a key
 * that is not there yields a 404. Counting relies on the requests the server keeps.
 */
#pragma once

// A scripted daemon for the connection tests: one answer per "METHOD path", changeable
// while the test runs.

#include "editor/link/ConnectionController.h"
#include "editor/link/DaemonClient.h"

#include "tests/editor/link/StubServer.h"
#include "tests/editor/link/TestSupport.h"

#include <QMap>
#include <QWidget>
#include <memory>

namespace orvane::link::testing {

inline const QByteArray kMockConnected = R"({"mode":"mock","connection":"connected","productIdentifier":"Sim"})";
inline const QByteArray kDisconnected = R"({"mode":"live","connection":"disconnected"})";

struct ScriptedDaemon {
    QMap<QByteArray, StubResponse> answers{
        {"GET /api/v1/status", json(200, kMockConnected)},
        {"GET /api/v1/companion/status", json(200, R"({"verifiedPresetIds":["p1"]})")},
        {"GET /api/v1/settings", json(200, R"({"frameRateHz":25,"atemHost":"10.0.0.5"})")},
        {"PUT /api/v1/settings", json(200, R"({"frameRateHz":30})")},
        {"POST /api/v1/connection", json(200, kMockConnected)},
        {"GET /api/v1/state", json(200, R"({"inputs":[{"id":1,"shortName":"CAM1","longName":"Camera 1"}],"superSources":[]})")},
        {"GET /api/v1/presets", json(200, R"([{"id":"p1","name":"One"}])")},
    };
    // The handler reads `answers` through `this`, so the object must stay where it was built, and
    // the map must be declared before the server.
    StubServer server{[this](const StubRequest& r) {
        return answers.value(r.method + " " + r.path, json(404, R"({"error":"Not found"})"));
    }};

    int count(const QByteArray& methodAndPath) const {
        int n = 0;
        for (const StubRequest& r : server.requests())
            if (r.method + " " + r.path == methodAndPath) ++n;
        return n;
    }
};

// A client and controller over a scripted daemon (or over `address`).
struct ConnectionFixture : StoreFixture {
    // `store` comes from the base class and so exists before the client that takes it; the
    // controller is declared after the client it refers to.
    explicit ConnectionFixture(const QString& address) : client(store, address) {}
    DaemonClient client;
    ConnectionController connection{client};
};

// Searches the descendants of root, not root itself, and gives the first match or null.
template <typename T>
T* findByAccessibleName(QWidget* root, const QString& name) {
    for (T* widget : root->findChildren<T*>())
        if (widget->accessibleName() == name) return widget;
    return nullptr;
}

}  // namespace orvane::link::testing
