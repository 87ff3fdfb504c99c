#pragma once

// What the event stream tells its clients: a snapshot when one connects (status, the boxes
// of every SuperSource, verified presets), then the switcher's status, each SuperSource's
// boxes and the verified presets as they change, and each live recall's start and end. The
// switcher link's listener, the recall player and the handlers that change the library
// report changes; nothing polls, and nothing is worked out while no client listens.

#include <map>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "daemon/api/Stamps.h"
#include "daemon/api/SwitcherViews.h"
#include "daemon/events/EventHub.h"
#include "daemon/playback/RecallPlan.h"
#include "daemon/store/PresetLibrary.h"
#include "daemon/switcher/SwitcherHub.h"

namespace orvane::daemon {

class EventFeed {
public:
    EventFeed(const SwitcherHub& switchers, const PresetLibrary& library, const RecalledOn& recalledOn, Stamps stamps);

    // A new client's stream with the snapshot queued, or null while the clients are at
    // their limit.
    std::shared_ptr<EventStream> subscribe();

    void switcherChanged();
    void recallStarted(const RecallRequest& request, double durationMs);
    void recallFinished(const RecallRequest& request, double durationMs, bool completed);
    void libraryChanged();

private:
    struct Seen {
        SwitcherStatus status;
        std::map<int, SuperSourceBoxes> boxes;  // by SuperSource; none while no switcher is connected
        nlohmann::ordered_json companion;
        nlohmann::ordered_json onAir;
    };

    // Whether any client listens; what they were told is forgotten while none does.
    bool listening();
    Seen now() const;
    // Each publishes what differs from what the clients were last told.
    void noteSwitcher();
    void noteCompanion();

    const SwitcherHub& switchers_;
    const PresetLibrary& library_;
    const RecalledOn& recalledOn_;
    Stamps stamps_;
    EventHub hub_;
    std::optional<Seen> seen_;
    bool playing_ = false;
};

}  // namespace orvane::daemon
