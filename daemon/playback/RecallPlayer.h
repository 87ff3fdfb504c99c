#pragma once

// Plays a live recall onto the switcher: one batched update of the moving boxes, and of
// the art and border while they move, per frame, frames timed from the steady clock so
// that a late frame skips ahead, the last frame exactly on the layout and look. The recall
// is complete when the switcher has acknowledged that frame. One recall plays at a time; a
// new one takes over from the boxes and look the one it interrupts last handed to the
// switcher, with no jump and no frame sent twice.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "daemon/playback/FrameScheduler.h"
#include "daemon/playback/RecallPlan.h"
#include "daemon/switcher/SwitcherHub.h"
#include "core/motion/RecallFrames.h"

namespace orvane::daemon {

struct PlaybackReport {
    int frameRateHz = 0;
    double durationMs = 0;
    int framesSent = 0;
    bool completed = false;
    bool linkLost = false;  // the link was lost and made again before the switcher confirmed the layout
    bool onAir = false;     // the SuperSource was on program at some moment of the recall
};

// The answer to a recall: presetId (when given), live, plan.actions per box (and plan.art
// and plan.border, true when that part changes, for the parts the recall gives) and, for a
// live recall, how it played and whether the audience saw it (onAir).
nlohmann::ordered_json recallAnswer(const RecallRequest& request, const RecallPlan& plan,
                                    const std::optional<PlaybackReport>& playback);

// How a live recall ended: it played, to its end or cut short, and answers with answer;
// or it could not play, for the reason and with the message given.
struct RecallEnd {
    enum class Refusal { None, NoSwitcher, SendFailed };
    Refusal refusal = Refusal::None;
    std::string message;
    nlohmann::ordered_json answer;
};
using RecallDone = std::function<void(RecallEnd)>;

class RecallPlayer {
public:
    RecallPlayer(SwitcherHub& switchers, FrameScheduler& frames);
    ~RecallPlayer();

    // Plays request (live) at frameRateHz and reports through done when the switcher has
    // confirmed the layout, when the link is lost without coming back in reach, or when
    // another recall or a change of switcher cuts it short.
    void play(RecallRequest request, int frameRateHz, RecallDone done);
    // Ends the recall in progress, answering it with its plan as it stands.
    void interrupt();
    bool playing() const { return current_.has_value(); }
    // Notes whether the SuperSource is on program now, for the recall playing on the
    // switcher in use; called at every change the switcher reports and at every frame.
    void noteOnAir();

    // Told when a live recall starts to play and when it has ended, played to its end
    // (completed) or not; durationMs is the length the answer reports.
    std::function<void(const RecallRequest&, double durationMs)> onStarted;
    std::function<void(const RecallRequest&, double durationMs, bool completed)> onFinished;

private:
    struct Job {
        RecallRequest request;
        RecallPlan plan{};
        motion::RecallMotion moves;
        int superSourceId = 0;
        std::array<SuperSourceBox, 4> lastSent{};
        geometry::SuperSourceLook fromLook;  // as the switcher held it at the start
        geometry::SuperSourceLook lookSent;  // the parts handed over by this recall, as last handed
        FrameScheduler::TimePoint start;
        std::chrono::nanoseconds end{};
        int frameRateHz = 50;
        std::int64_t nextFrame = 1;
        int framesHanded = 0;
        std::optional<Delivery> deliveredBefore;
        std::optional<Delivery> deliveredLast;  // as last seen while the recall's switcher was in use
        std::uint64_t generation = 0;
        bool onAir = false;
        RecallDone done;
    };

    void frame();
    // The look of a frame when a part of it moved since it was last handed over.
    std::optional<geometry::SuperSourceLook> movedLook(const geometry::SuperSourceLook& look) const;
    // Hands the whole layout and look over as one update, every field sent.
    Result<void> handWhole();
    void scheduleNext();
    // After the last frame: answers once the switcher confirms the layout, or fails when the
    // link stays lost.
    void awaitConfirmation();
    void finish(bool completed);
    // Ends the recall that could not be played or confirmed, answering it with message.
    void fail(std::string message);
    std::chrono::nanoseconds frameOffset(std::int64_t k) const;

    SwitcherHub& switchers_;
    FrameScheduler& frames_;
    std::optional<Job> current_;
};

}  // namespace orvane::daemon
