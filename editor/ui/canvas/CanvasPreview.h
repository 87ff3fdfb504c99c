#pragma once

// Plays the transition from the switcher's current layout, art and border to the editor's
// on the canvas, one step per display frame, without touching the switcher or the editor's
// state.

#include "core/base/Result.h"
#include "core/editor/EditorModel.h"
#include "core/motion/PreviewAnimation.h"
#include "editor/link/DaemonRecords.h"
#include "editor/platform/Services.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

namespace orvane::canvas {

class CanvasView;

inline constexpr const char* kNoSuperSourceState = "Current SuperSource state is unavailable";

class CanvasPreview : public QObject {
    Q_OBJECT

public:
    using StateReader = std::function<QCoro::Task<Result<link::SwitcherState>>()>;
    using ErrorSlot = std::function<void(const QString& message)>;
    // Runs step once at the display's next refresh.
    using FrameRequest = std::function<void(std::function<void()> step)>;

    // The canvas, model and clock must outlive the preview.
    CanvasPreview(CanvasView& canvas, presets::EditorModel& model, const platform::Clock& clock,
                  StateReader readState, ErrorSlot operationError, QObject* parent = nullptr);
    ~CanvasPreview() override;

    // Does nothing while a preview is under way. Reads the switcher's state once, then plays
    // until the last frame; a failed read leaves its message in the error slot.
    void startPreview();
    bool running() const { return running_; }
    // The poses of the frame drawn last, and its art and border.
    const std::optional<std::array<motion::PreviewBox, 4>>& lastFrame() const { return lastFrame_; }
    const geometry::SuperSourceLook& lastLook() const { return lastLook_; }

    // The SuperSource the preview starts from; SuperSource 0 unless told.
    void setSuperSourceChoice(std::function<int()> chosen) { chosen_ = std::move(chosen); }

    // Tests step the frames themselves.
    void setFrameRequest(FrameRequest request) { requestFrame_ = std::move(request); }

signals:
    void runningChanged(bool running);

private:
    QCoro::Task<> play();
    void step();
    void setRunning(bool running);

    CanvasView& canvas_;
    presets::EditorModel& model_;
    const platform::Clock& clock_;
    StateReader readState_;
    ErrorSlot operationError_;
    FrameRequest requestFrame_;
    std::function<int()> chosen_ = [] { return 0; };
    bool running_ = false;
    std::optional<motion::PreviewAnimation> animation_;
    geometry::SuperSourceLook fromLook_;
    geometry::SuperSourceLook toLook_;
    double lookDurationMs_ = 0;
    qint64 startMs_ = 0;
    std::optional<std::array<motion::PreviewBox, 4>> lastFrame_;
    geometry::SuperSourceLook lastLook_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace orvane::canvas
