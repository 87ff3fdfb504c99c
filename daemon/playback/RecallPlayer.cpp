#include "daemon/playback/RecallPlayer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/base/JsonWriters.h"
#include "core/motion/RecallFrames.h"
#include "daemon/switcher/OnAir.h"

namespace orvane::daemon {

using Json = nlohmann::ordered_json;
using namespace std::chrono;

namespace {
// How long after its last frame a recall waits for the switcher to confirm the layout.
constexpr auto kConfirmWithin = seconds(10);
constexpr auto kConfirmPoll = milliseconds(5);

double milliseconds(nanoseconds length) { return duration<double, std::milli>(length).count(); }
}  // namespace

Json recallAnswer(const RecallRequest& request, const RecallPlan& plan, const std::optional<PlaybackReport>& playback) {
    Json answer;
    if (request.presetId) answer["presetId"] = *request.presetId;
    answer["live"] = request.live;
    Json actions = Json::array();
    for (std::size_t i = 0; i < plan.actions.size(); ++i) {
        Json action;
        action["boxId"] = static_cast<int>(i);
        action["action"] = planActionText(plan.actions[i]);
        actions.push_back(std::move(action));
    }
    answer["plan"]["actions"] = std::move(actions);
    if (plan.art) answer["plan"]["art"] = *plan.art;
    if (plan.border) answer["plan"]["border"] = *plan.border;
    if (playback) {
        Json report;
        report["frameRateHz"] = playback->frameRateHz;
        report["durationMs"] = numberJson(playback->durationMs);
        report["framesSent"] = playback->framesSent;
        report["completed"] = playback->completed;
        if (playback->linkLost) report["linkLost"] = true;
        answer["playback"] = std::move(report);
        answer["onAir"] = playback->onAir;
    }
    return answer;
}

RecallPlayer::RecallPlayer(SwitcherHub& switchers, FrameScheduler& frames) : switchers_(switchers), frames_(frames) {}

RecallPlayer::~RecallPlayer() { frames_.cancel(); }

void RecallPlayer::play(RecallRequest request, int frameRateHz, RecallDone done) {
    const int superSourceId = request.superSourceId.value_or(0);
    // A recall that takes over from one still playing on this SuperSource starts where that
    // one left the boxes and the look: the frames it handed over reach the switcher in
    // order, ahead of this recall's, while the switcher's reports may still lag behind them.
    std::optional<SuperSourceBoxes> handed;
    geometry::SuperSourceLook handedLook;
    if (current_ && current_->generation == switchers_.generation() && current_->superSourceId == superSourceId) {
        handed = current_->lastSent;
        handedLook = current_->lookSent;
    }
    interrupt();
    SwitcherLink& link = switchers_.link();
    auto current = link.superSourceBoxes(superSourceId);
    if (current && handed) current = handed;
    if (!link.connected() || !current) {
        return done({RecallEnd::Refusal::NoSwitcher, "No switcher is connected", {}});
    }
    Job job;
    job.superSourceId = superSourceId;
    job.fromLook = link.superSourceLook(superSourceId);
    if (handedLook.art) job.fromLook.art = handedLook.art;
    if (handedLook.border) job.fromLook.border = handedLook.border;
    job.plan = planRecall(*current, job.fromLook, request);
    job.frameRateHz = std::clamp(frameRateHz, 1, 60);
    job.generation = switchers_.generation();
    job.lastSent = *current;
    job.deliveredBefore = job.deliveredLast = link.delivery();

    if (request.motion) {
        job.moves = motion::recallMotion(*current, request.target, job.fromLook, request.look, *request.motion);
        job.end = nanoseconds(motion::lengthNs(job.moves.endMs));
    }
    job.request = std::move(request);
    job.done = std::move(done);
    job.start = frames_.now();
    current_ = std::move(job);
    noteOnAir();
    // Told before the first frame goes, so that it comes before the boxes that frame moves.
    if (onStarted) onStarted(current_->request, milliseconds(current_->end));
    if (current_->request.motion) return scheduleNext();

    // Without motion the layout and look are applied in one step.
    if (auto sent = handWhole(); !sent) return fail(sent.error());
    awaitConfirmation();
}

nanoseconds RecallPlayer::frameOffset(std::int64_t k) const {
    return nanoseconds(motion::frameStartNs(k, {current_->frameRateHz, 1}));
}

void RecallPlayer::scheduleNext() {
    const nanoseconds offset = std::min(frameOffset(current_->nextFrame), current_->end);
    frames_.at(current_->start + offset, [this] { frame(); });
}

void RecallPlayer::frame() {
    if (!current_) return;
    Job& job = *current_;
    if (switchers_.generation() != job.generation) return finish(false);
    noteOnAir();
    const nanoseconds elapsed = frames_.now() - job.start;
    const double elapsedMs = duration<double, std::milli>(elapsed).count();
    // The last frame is the whole layout and look, every field, so that the switcher ends
    // exactly on them whatever the daemon believed it showed when the recall began.
    if (elapsed >= job.end) {
        if (auto sent = handWhole(); !sent) return fail(sent.error());
        return awaitConfirmation();
    }

    const motion::RecallFrame now = motion::recallFrameAt(job.moves, elapsedMs);
    std::vector<SuperSourceBox> changed;
    for (std::size_t i = 0; i < 4; ++i) {
        if (!now.boxes[i]) continue;
        const double p = now.progress[i];
        // Every box inside its window goes into the frame, even where rounding left it still.
        if ((p > 0 && p < 1) || *now.boxes[i] != job.lastSent[i]) changed.push_back(*now.boxes[i]);
    }
    const auto look = movedLook(now.look);
    if (!changed.empty() || look) {
        SwitcherLink& link = switchers_.link();
        // The look goes out with the boxes of this frame, or alone with none.
        if (look) {
            if (auto sent = link.applyLook(job.superSourceId, *look); !sent) return fail(sent.error());
            if (look->art) job.lookSent.art = look->art;
            if (look->border) job.lookSent.border = look->border;
        }
        if (auto sent = link.applyBoxes(job.superSourceId, changed); !sent) return fail(sent.error());
        for (const SuperSourceBox& box : changed) job.lastSent[box.id] = box;
        ++job.framesHanded;
        job.deliveredLast = link.delivery();
    }
    // A late frame skips ahead to the next frame still to come; it never slows the move.
    const auto due = elapsed.count() * job.frameRateHz / 1'000'000'000LL + 1;
    job.nextFrame = std::max(job.nextFrame + 1, static_cast<std::int64_t>(due));
    scheduleNext();
}

std::optional<geometry::SuperSourceLook> RecallPlayer::movedLook(const geometry::SuperSourceLook& look) const {
    const Job& job = *current_;
    const auto moved = [](const auto& now, const auto& sent, const auto& from) {
        return now && now != (sent ? sent : from);
    };
    if (moved(look.art, job.lookSent.art, job.fromLook.art) ||
        moved(look.border, job.lookSent.border, job.fromLook.border)) {
        return look;
    }
    return std::nullopt;
}

Result<void> RecallPlayer::handWhole() {
    Job& job = *current_;
    SwitcherLink& link = switchers_.link();
    const geometry::SuperSourceLook& look = job.request.look;
    if (look.art || look.border) ORVANE_TRY(link.applyLook(job.superSourceId, look, true));
    ORVANE_TRY(link.applyLayout(job.superSourceId, job.request.target));
    if (look.art) job.lookSent.art = look.art;
    if (look.border) job.lookSent.border = look.border;
    job.lastSent = job.request.target;
    ++job.framesHanded;
    job.deliveredLast = link.delivery();
    return {};
}

void RecallPlayer::awaitConfirmation() {
    if (!current_) return;
    if (switchers_.generation() != current_->generation) return finish(false);
    noteOnAir();
    const SwitcherLink& link = switchers_.link();
    const auto delivery = current_->deliveredLast = link.delivery();
    if (!delivery || delivery->confirmed) return finish(true);
    // The link sends the layout again when it is back; the answer waits for that while the
    // link is being made again, within a bound, and otherwise says the layout is not shown.
    const auto waited = frames_.now() - (current_->start + current_->end);
    const bool lost = link.status().connection == ConnectionState::Disconnected;
    if (lost || waited >= kConfirmWithin) {
        return fail(lost ? "The switcher link was lost before the switcher confirmed the layout; the layout is sent "
                           "again as soon as the link is back"
                         : "The switcher has not confirmed the layout");
    }
    frames_.at(frames_.now() + kConfirmPoll, [this] { awaitConfirmation(); });
}

void RecallPlayer::noteOnAir() {
    if (current_ && switchers_.generation() == current_->generation && superSourceOnProgram(switchers_.link(), current_->superSourceId)) {
        current_->onAir = true;
    }
}

void RecallPlayer::finish(bool completed) {
    noteOnAir();
    Job job = std::move(*current_);
    current_.reset();
    frames_.cancel();
    PlaybackReport report{job.frameRateHz, milliseconds(job.end), job.framesHanded, completed};
    report.onAir = job.onAir;
    // A link that sends over a network counts the packets that went out, which may be fewer
    // than the frames handed to it; a link left behind counts no more.
    if (switchers_.generation() == job.generation) job.deliveredLast = switchers_.link().delivery();
    if (job.deliveredBefore && job.deliveredLast) {
        report.framesSent = static_cast<int>(job.deliveredLast->packetsSent - job.deliveredBefore->packetsSent);
        report.linkLost = job.deliveredLast->linksLost != job.deliveredBefore->linksLost;
    }
    if (onFinished) onFinished(job.request, report.durationMs, completed);
    job.done({RecallEnd::Refusal::None, {}, recallAnswer(job.request, job.plan, report)});
}

void RecallPlayer::fail(std::string message) {
    Job job = std::move(*current_);
    current_.reset();
    frames_.cancel();
    if (onFinished) onFinished(job.request, milliseconds(job.end), false);
    job.done({RecallEnd::Refusal::SendFailed, std::move(message), {}});
}

void RecallPlayer::interrupt() {
    if (current_) finish(false);
}

}  // namespace orvane::daemon
