/*
 * Tells subscribed clients of changes to the switcher, recalls and presets by comparing the
 * present state with seen_, the picture the clients were last given. A subscriber first gets that
 * whole picture; after that, events go out for the parts that differ. The picture exists only
 * while someone listens, so the note methods may run only after listening() has returned true or
 * subscribe() has filled it.
 */
#include "daemon/api/EventFeed.h"

#include <utility>

#include "core/base/JsonWriters.h"
#include "daemon/api/PresetRecords.h"
#include "daemon/api/SwitcherViews.h"

namespace orvane::daemon {

namespace {

Json recallData(const RecallRequest& request, double durationMs) {
    Json data;
    data["presetId"] = request.presetId ? Json(*request.presetId) : Json();
    data["live"] = request.live;
    data["durationMs"] = numberJson(durationMs);
    return data;
}

// A disconnected link gives an empty map, and an id whose boxes can't be read is left out.
std::map<int, SuperSourceBoxes> shownBoxes(const SwitcherLink& link) {
    std::map<int, SuperSourceBoxes> shown;
    if (!link.connected()) return shown;
    for (const int id : link.superSourceIds()) {
        if (const auto boxes = link.superSourceBoxes(id)) shown.emplace(id, *boxes);
    }
    return shown;
}

}  // namespace

EventFeed::EventFeed(const SwitcherHub& switchers, const PresetLibrary& library, const RecalledOn& recalledOn,
                     Stamps stamps)
    : switchers_(switchers), library_(library), recalledOn_(recalledOn), stamps_(std::move(stamps)) {}

std::shared_ptr<EventStream> EventFeed::subscribe() {
    if (listening()) {
        // The clients already there hear of any change first, so all share one picture.
        noteSwitcher();
        // Catches what noteSwitcher() may pass over, such as a library change; if it has already
        // told the companion, the comparison makes this a no-op.
        noteCompanion();
    } else {
        seen_ = now();
    }
    auto stream = hub_.subscribe();
    if (!stream) return nullptr;
    // Pushed to this stream alone, from the shared picture, so later differences fit what the
    // newcomer holds.
    stream->push(EventHub::eventText("status", statusBody(seen_->status, library_.warning(), seen_->onAir, stamps_.now())));
    for (const auto& [id, boxes] : seen_->boxes) stream->push(EventHub::eventText("boxes", boxesEvent(id, boxes)));
    stream->push(EventHub::eventText("companion", seen_->companion));
    return stream;
}

void EventFeed::switcherChanged() {
    if (listening()) noteSwitcher();
}

void EventFeed::recallStarted(const RecallRequest& request, double durationMs) {
    // Set even with nobody listening, so that a client joining mid-recall meets the right flag.
    playing_ = true;
    if (listening()) hub_.publish("recall-started", recallData(request, durationMs));
}

void EventFeed::recallFinished(const RecallRequest& request, double durationMs, bool completed) {
    playing_ = false;
    if (!listening()) return;
    Json data = recallData(request, durationMs);
    if (!completed) data["interrupted"] = true;
    hub_.publish("recall-finished", data);
    // Makes up for the companion checks skipped while the boxes were moving.
    noteCompanion();
}

void EventFeed::libraryChanged() {
    if (listening()) noteCompanion();
}

bool EventFeed::listening() {
    if (hub_.hasClients()) return true;
    // Drops the picture once the last client has gone, so the next subscriber starts from a fresh
    // one instead of a stale comparison.
    seen_.reset();
    return false;
}

EventFeed::Seen EventFeed::now() const {
    const SwitcherLink& link = switchers_.link();
    return {link.status(), shownBoxes(link), companionBody(link, library_, recalledOn_), onAirBlock(link)};
}

void EventFeed::noteSwitcher() {
    const SwitcherLink& link = switchers_.link();
    const SwitcherStatus status = link.status();
    const bool statusChanged = status != seen_->status;
    Json onAir = onAirBlock(link);
    const bool onAirChanged = onAir != seen_->onAir;
    // Stored before the status goes out, because the status body carries it too.
    seen_->onAir = std::move(onAir);
    if (statusChanged) {
        seen_->status = status;
        hub_.publish("status", statusBody(status, library_.warning(), seen_->onAir, stamps_.now()));
    }
    // Told as it happens, apart from the status, so that a client follows what is on air.
    if (onAirChanged) hub_.publish("tally", seen_->onAir);
    std::map<int, SuperSourceBoxes> boxes = shownBoxes(link);
    const bool boxesChanged = boxes != seen_->boxes;
    for (const auto& [id, shown] : boxes) {
        const auto seen = seen_->boxes.find(id);
        // Only boxes that are new or differ are sent: if 0 and 1 were seen and only 1 moved, one
        // event goes out, for 1.
        if (seen == seen_->boxes.end() || seen->second != shown) hub_.publish("boxes", boxesEvent(id, shown));
    }
    seen_->boxes = std::move(boxes);
    // The verified presets follow the boxes: during a recall they are checked once it ends,
    // not at every frame.
    if (statusChanged || (boxesChanged && !playing_)) noteCompanion();
}

void EventFeed::noteCompanion() {
    Json companion = companionBody(switchers_.link(), library_, recalledOn_);
    if (companion == seen_->companion) return;
    seen_->companion = std::move(companion);
    hub_.publish("companion", seen_->companion);
}

}  // namespace orvane::daemon
