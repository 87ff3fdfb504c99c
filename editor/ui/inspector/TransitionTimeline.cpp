/*
 * Shows a transition's start and end on a track and lets the user change them with two sliders or
 * by moving the window between them. A change from any of the three goes to the model and leaves
 * the window's geometry alone. sync() then reads the state back, sets the sliders and calls
 * place(), which turns fractions from 0 to 1 into pixels and also runs on each resize. The sliders
 * cover the whole track, so their masks decide which child a press reaches.
 */
#include "editor/ui/inspector/TransitionTimeline.h"

#include "core/editor/TransitionEdits.h"
#include "editor/ui/inspector/StepSlider.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>

#include <cmath>
#include <optional>

namespace orvane::ui::inspector {

namespace {

constexpr int kTrackTop = 4;
constexpr int kTrackHeight = 16;
// Must be at least half a thumb: at either end of the track the thumb reaches 4 px past it, which
// leaves 4 px of this margin.
constexpr int kTrackSideMargin = 8;
constexpr int kThumbWidth = 8;
constexpr int kThumbHeight = 18;
constexpr int kHandleSteps = 100;  // the handles move in hundredths
// The window's key steps are fractions of the track and match the handles, whose single step is 1
// and page step 10 out of 100.
constexpr double kKeyStep = 0.01;
constexpr double kShiftKeyStep = 0.1;

QColor amber(double alpha) {
    QColor c(247, 200, 92);
    c.setAlphaF(float(alpha));
    return c;
}

// A handle slider: only its thumb takes the pointer, so the window under the rest of the
// track stays pressable.
class TimelineHandle : public StepSlider {
public:
    TimelineHandle(presets::EditorModel& model, const QString& label, QWidget* parent)
        : StepSlider(model, parent) {
        setAccessibleName(label);
        setRange(0, kHandleSteps);
        setSingleStep(1);
        setPageStep(10);
        setCursor(Qt::SizeHorCursor);
        setProperty("orvaneRole", "timelineHandle");
    }

protected:
    // Shift with an arrow moves a tenth, as on the window.
    void keyPressEvent(QKeyEvent* event) override {
        const bool arrow = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
        if (!arrow || !(event->modifiers() & Qt::ShiftModifier)) return StepSlider::keyPressEvent(event);
        // The page step is 10, so 37 goes to 47; the slider clamps the result to its range, so 95
        // goes to 100.
        triggerAction(event->key() == Qt::Key_Left ? SliderPageStepSub : SliderPageStepAdd);
    }

    // A change of value or range can move the thumb, so the mask is recomputed after the base
    // class has handled it.
    void sliderChange(SliderChange change) override {
        QSlider::sliderChange(change);
        updateMask();
    }
    void resizeEvent(QResizeEvent* event) override {
        QSlider::resizeEvent(event);
        updateMask();
    }

private:
    // A mask limits both painting and pointer input. Without it the upper slider would take
    // presses anywhere on the track, and neither the other thumb nor the window could be reached.
    void updateMask() {
        QStyleOptionSlider option;
        initStyleOption(&option);
        setMask(style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this));
    }
};

}  // namespace

// The box's window on the track: dragging it moves the window, each change one step. The
// move ends on the release or whenever the pointer is lost to something else.
class TransitionWindow : public QAbstractButton {
public:
    TransitionWindow(presets::EditorModel& model, TransitionTimeline* timeline)
        : QAbstractButton(timeline), model_(model), timeline_(timeline) {
        setAccessibleName(QStringLiteral("Move transition range"));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::OpenHandCursor);
    }

    void setLinear(bool linear) {
        if (linear_ == linear) return;
        linear_ = linear;
        update();
    }

protected:
    // Linear easing gets a flat fill; any other gets a fade that is strongest in the middle of the
    // current width.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (linear_) {
            painter.fillRect(rect(), amber(0.3));
        } else {
            QLinearGradient fade(0, 0, width(), 0);
            fade.setColorAt(0, amber(0.08));
            fade.setColorAt(0.5, amber(0.55));
            fade.setColorAt(1, amber(0.08));
            painter.fillRect(rect(), fade);
        }
        if (hasFocus()) {
            painter.setPen(QPen(amber(1), 1));
            // drawRect() with a 1 px pen covers one pixel more than the rectangle's size, so the
            // right and bottom edges are pulled in to stay inside the widget.
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

    // The left button does not reach the base class, so a drag never ends in a click; the pressed
    // look is set by hand and undone in endDrag().
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return QAbstractButton::mousePressEvent(event);
        drag_.emplace(model_);
        // Global coordinates are needed because the window itself moves during the drag, which
        // would shift positions measured inside it.
        pressX_ = event->globalPosition().x();
        setCursor(Qt::ClosedHandCursor);
        setDown(true);
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!drag_ || !(event->buttons() & Qt::LeftButton)) return;
        const int width = timeline_->track().width();
        // The distance is the total since the press, not since the last move, because pressX_
        // stays fixed. On a 240 px track a pointer 60 px to the right gives 0.25. A track squeezed
        // to zero width is skipped to avoid dividing by it.
        if (width > 0) drag_->moveTo(model_, (event->globalPosition().x() - pressX_) / width);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return QAbstractButton::mouseReleaseEvent(event);
        endDrag();
    }

    void focusOutEvent(QFocusEvent* event) override {
        // Whatever took the focus (another window, a popup, a dialog) took the pointer too.
        endDrag();
        QAbstractButton::focusOutEvent(event);
        update();
    }

    void focusInEvent(QFocusEvent* event) override {
        QAbstractButton::focusInEvent(event);
        update();
    }

    void keyPressEvent(QKeyEvent* event) override {
        const int direction = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
        if (direction == 0) return QAbstractButton::keyPressEvent(event);
        const double step = event->modifiers() & Qt::ShiftModifier ? kShiftKeyStep : kKeyStep;
        // The temporary drag lasts for this one statement, so each key press starts a fresh one
        // and drag_ is untouched. Shift with Left passes -0.1.
        presets::TransitionWindowDrag(model_).moveTo(model_, direction * step);
    }

    void changeEvent(QEvent* event) override {
        // A disabled widget receives no mouse events, so the release that would end the drag might
        // never arrive.
        if (event->type() == QEvent::EnabledChange && !isEnabled()) endDrag();
        QAbstractButton::changeEvent(event);
    }

    void hideEvent(QHideEvent* event) override {
        endDrag();
        QAbstractButton::hideEvent(event);
    }

private:
    // May run with no drag in progress, since resetting an empty optional does nothing; focus
    // loss, hiding and disabling therefore call it without checking.
    void endDrag() {
        drag_.reset();
        setCursor(Qt::OpenHandCursor);
        setDown(false);
    }

    presets::EditorModel& model_;
    TransitionTimeline* timeline_;
    // Holds a value from the left press until endDrag(); mouseMoveEvent() takes its presence as
    // the sign of a drag.
    std::optional<presets::TransitionWindowDrag> drag_;
    double pressX_ = 0;
    bool linear_ = false;
};

TransitionTimeline::TransitionTimeline(presets::EditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    // Track top 4, track 16 and the 2 px by which the thumb is taller give a height of 22.
    setFixedHeight(kTrackTop + kTrackHeight + (kThumbHeight - kTrackHeight));
    // Later siblings stack above earlier ones, so the window is made first to keep the thumbs on
    // top where they overlap its edges.
    window_ = new TransitionWindow(model_, this);
    startHandle_ = new TimelineHandle(model_, QStringLiteral("Transition start point"), this);
    endHandle_ = new TimelineHandle(model_, QStringLiteral("Transition end point"), this);
    connect(startHandle_, &QSlider::valueChanged, this,
            [this](int v) { presets::setTransitionStart(model_, double(v) / kHandleSteps); });
    connect(endHandle_, &QSlider::valueChanged, this,
            [this](int v) { presets::setTransitionEnd(model_, double(v) / kHandleSteps); });
}

QRect TransitionTimeline::track() const {
    // A widget narrower than both margins gives an empty track instead of a negative width.
    return {kTrackSideMargin, kTrackTop, std::max(0, width() - 2 * kTrackSideMargin), kTrackHeight};
}

void TransitionTimeline::sync() {
    const auto box = model_.selectedBox();
    if (!box) return;
    const presets::EditorState& state = model_.state();
    // Rounding matters because a fraction may fall just under its step: 0.29 * 100 is slightly
    // less than 29 in floating point, and truncation would show 28.
    startHandle_->showValue(int(std::lround(state.transitionStarts[*box] * kHandleSteps)));
    endHandle_->showValue(int(std::lround(state.transitionEnds[*box] * kHandleSteps)));
    window_->setLinear(state.transitionEasings[*box] == "linear");
    // The window's edges depend on the values, so it has to be placed again even when the widget's
    // size is unchanged.
    place();
}

void TransitionTimeline::place() {
    const QRect t = track();
    // Each handle's thumb centre runs over the track's full width.
    const int thumbTop = t.center().y() - kThumbHeight / 2 + 1;
    // For the track from y 4 to 19 the centre is 11, so thumbTop is 3 and the thumb overhangs by 1
    // px above and below. The extra thumb width lets the thumb's centre reach both ends of the
    // track.
    for (StepSlider* handle : {startHandle_, endHandle_})
        handle->setGeometry(t.left() - kThumbWidth / 2, thumbTop, t.width() + kThumbWidth, kThumbHeight);
    const auto box = model_.selectedBox();
    // The handles' geometry depends only on the track, so they are placed even without a
    // selection; the window needs a box's values.
    if (!box) return;
    const double start = model_.state().transitionStarts[*box];
    const double end = model_.state().transitionEnds[*box];
    // Both edges where the handles are, so the window never falls a pixel short of either.
    const auto at = [&t](double v) { return t.left() + int(std::lround(std::clamp(v, 0.0, 1.0) * t.width())); };
    const int left = at(start);
    // With the track at x 8 and 240 px wide, 0.25 to 0.75 gives edges 68 and 188, a width of 120.
    // An end before the start gives width 0.
    window_->setGeometry(left, t.top() + 2, std::max(0, at(end) - left), t.height() - 4);
}

void TransitionTimeline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px pen on whole pixels; otherwise antialiasing would smear
    // the border over two.
    const QRectF t = QRectF(track()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor(0x3a, 0x51, 0x60), 1));
    painter.setBrush(QColor(0x0c, 0x15, 0x1d));
    painter.drawRoundedRect(t, 2, 2);
    QColor tick(0x9d, 0xb1, 0xc0);
    tick.setAlphaF(0.33f);
    painter.setPen(QPen(tick, 1));
    for (double at : {0.25, 0.5, 0.75}) {
        // Rounding first and then adding a half keeps each tick one sharp pixel wide at any track
        // width.
        const double x = std::round(track().left() + at * track().width()) + 0.5;
        painter.drawLine(QPointF(x, t.top() + 1), QPointF(x, t.bottom() - 1));
    }
}

void TransitionTimeline::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

}  // namespace orvane::ui::inspector
