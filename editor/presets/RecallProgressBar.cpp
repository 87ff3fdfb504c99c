/*
 * Follows one recall at a time and redraws it from the clock on each timer tick. A start replaces
 * whatever was shown and starts the timer. An end only stamps the timing; later ticks hide the bar
 * once recallProgressAt says its time is over.
 */
#include "editor/presets/RecallProgressBar.h"

namespace orvane::ui::library {

RecallProgressBar::RecallProgressBar(const platform::Clock& clock, QWidget* parent)
    : QProgressBar(parent), clock_(clock) {
    setProperty("orvaneRole", "recallProgress");
    setAccessibleName(QStringLiteral("Recall progress"));
    setToolTip(QStringLiteral("Recall progress"));
    setRange(0, 1000);
    setTextVisible(false);
    setFixedHeight(4);
    hide();
    frames_.setInterval(kFrameMs);
    connect(&frames_, &QTimer::timeout, this, &RecallProgressBar::refresh);
}

void RecallProgressBar::recallStarted(const link::RecallEvent& recall) {
    shown_ = recall;
    timing_ = RecallTiming{clock_.monotonicMs(), recall.durationMs, std::nullopt, false};
    frames_.start();
    refresh();
}

void RecallProgressBar::recallFinished(const link::RecallEvent& recall) {
    // Another recall's end (one that started before the one shown) leaves the bar.
    if (!shown_ || shown_->presetId != recall.presetId || timing_.finishedMs) return;
    timing_.finishedMs = clock_.monotonicMs();
    timing_.interrupted = recall.interrupted;
    refresh();
}

void RecallProgressBar::clear() {
    shown_.reset();
    refresh();
}

void RecallProgressBar::refresh() {
    const RecallProgressView view = shown_ ? recallProgressAt(timing_, clock_.monotonicMs()) : RecallProgressView{};
    setValue(view.permille);
    setVisible(view.visible);
    // Forgetting the recall makes a late end for it do nothing in recallFinished, and the timer
    // does not run while no bar shows.
    if (!view.visible) {
        shown_.reset();
        frames_.stop();
    }
}

}  // namespace orvane::ui::library
