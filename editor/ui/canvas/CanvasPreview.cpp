#include "editor/ui/canvas/CanvasPreview.h"

#include "core/base/JsonReaders.h"
#include "core/editor/PresetRecords.h"
#include "core/motion/LookMotion.h"
#include "editor/ui/canvas/CanvasView.h"

#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace orvane::canvas {

namespace {

// The switcher's poses: each box the state holds for the SuperSource, the editor's own pose
// for a box it does not report.
Result<motion::PreviewAnimation::Layout> switcherLayout(const link::SuperSourceState* superSource,
                                                        const presets::PerBox<geometry::BoxPose>& editor) {
    if (!superSource) return Error{kNoSuperSourceState};
    motion::PreviewAnimation::Layout layout = editor;
    for (const auto& box : superSource->boxes) {
        const auto i = box.is_object() && box.contains("id") ? wholeNumber(box.at("id")) : std::nullopt;
        if (!i || *i < 0 || *i >= presets::kBoxCount) continue;
        auto pose = presets::storedBoxToPose(box);
        if (!pose) return Error{pose.error()};
        layout[static_cast<std::size_t>(*i)] = *pose;
    }
    return layout;
}

}  // namespace

CanvasPreview::CanvasPreview(CanvasView& canvas, presets::EditorModel& model, const platform::Clock& clock,
                             StateReader readState, ErrorSlot operationError, QObject* parent)
    : QObject(parent),
      canvas_(canvas),
      model_(model),
      clock_(clock),
      readState_(std::move(readState)),
      operationError_(std::move(operationError)) {
    requestFrame_ = [this](std::function<void()> step) {
        // One step per refresh of the screen the canvas shows on.
        const QScreen* screen = canvas_.screen();
        const double hz = screen && screen->refreshRate() > 0 ? screen->refreshRate() : 60.0;
        const int interval = std::max(1, static_cast<int>(std::floor(1000.0 / hz)));
        QTimer::singleShot(interval, Qt::PreciseTimer, this, std::move(step));
    };
}

CanvasPreview::~CanvasPreview() = default;

void CanvasPreview::setRunning(bool running) {
    if (running_ == running) return;
    running_ = running;
    emit runningChanged(running);
}

void CanvasPreview::startPreview() {
    if (running_) return;
    play();
}

QCoro::Task<> CanvasPreview::play() {
    std::weak_ptr<int> alive = alive_;
    operationError_({});
    setRunning(true);
    const Result<link::SwitcherState> state = co_await readState_();
    if (alive.expired()) co_return;
    const link::SuperSourceState* superSource = state ? state->superSource(chosen_()) : nullptr;
    Result<motion::PreviewAnimation::Layout> switcher =
        state ? switcherLayout(superSource, model_.state().poses) : Result<motion::PreviewAnimation::Layout>(Error{state.error()});
    if (!switcher) {
        operationError_(QString::fromStdString(switcher.error()));
        setRunning(false);
        co_return;
    }
    // The layout and motion a recall of the editor's layout would send.
    const presets::EditorState& editor = model_.state();
    animation_.emplace(*switcher, editor.poses, presets::motionBlock(editor));
    // The art and border move over the whole transition, as the daemon plays them.
    fromLook_ = superSource->look;
    toLook_ = editor.look;
    lookDurationMs_ = editor.transitionDurationMs;
    startMs_ = clock_.monotonicMs();
    requestFrame_([this] { step(); });
}

void CanvasPreview::step() {
    if (!animation_) return;
    const double s = static_cast<double>(clock_.monotonicMs() - startMs_);
    lastFrame_ = animation_->frameAt(s);
    // The look holds with the boxes, then moves from the daemon's first frame on.
    const double elapsed = s - motion::kPreviewHoldMs;
    lastLook_ = elapsed < 0 ? fromLook_ : motion::lookAt(fromLook_, toLook_, motion::lookProgress(elapsed, lookDurationMs_));
    // A part the editor does not set stays as the switcher has it.
    if (!toLook_.art) lastLook_.art = fromLook_.art;
    if (!toLook_.border) lastLook_.border = fromLook_.border;
    canvas_.showPreviewFrame(*lastFrame_, lastLook_);
    // The boxes' last frame is at or after the end of the whole transition, the look's too.
    if (!animation_->lastFrame(s)) {
        requestFrame_([this] { step(); });
        return;
    }
    animation_.reset();
    setRunning(false);
    canvas_.endPreview();
}

}  // namespace orvane::canvas
