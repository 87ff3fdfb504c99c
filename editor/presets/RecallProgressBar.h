#pragma once

// The bar under the recall summary that follows a recall the daemon plays, as its event
// stream reports the start and the end. Thin: the timing rule is recallProgressAt.

#include "editor/link/DaemonRecords.h"
#include "editor/platform/Services.h"
#include "editor/presets/RecallProgress.h"

#include <QProgressBar>
#include <QTimer>
#include <optional>

namespace orvane::ui::library {

class RecallProgressBar : public QProgressBar {
    Q_OBJECT

public:
    // Redraws this often while a recall shows.
    static constexpr int kFrameMs = 30;

    // The clock must outlive the bar.
    explicit RecallProgressBar(const platform::Clock& clock, QWidget* parent = nullptr);

    void recallStarted(const link::RecallEvent& recall);
    // Ends the bar of the recall shown, when it is this one.
    void recallFinished(const link::RecallEvent& recall);
    // The stream that would report the end is gone: the bar goes now.
    void clear();
    // Reads the clock and redraws; the frame timer calls it.
    void refresh();

private:
    const platform::Clock& clock_;
    std::optional<link::RecallEvent> shown_;
    RecallTiming timing_;
    QTimer frames_;
};

}  // namespace orvane::ui::library
