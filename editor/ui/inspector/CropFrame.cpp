/*
 * Draws the source in miniature and turns drags and arrow keys on it into crop edits. Pointer
 * positions become fractions of the frame in fractionAt(), so the edits do not depend on its size
 * in pixels. The handles pass such a fraction to cropFrameHandleStep(), while the crop box passes
 * a distance to a CropBoxDrag. Both change the model and leave the widgets where they are; sync()
 * then places them from the model's crop, and also runs on each resize.
 */
#include "editor/ui/inspector/CropFrame.h"

#include "core/editor/CropEdits.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace orvane::ui::inspector {

using presets::CropSide;

namespace {

constexpr int kGridColumns = 8;
constexpr int kGridRows = 6;
constexpr int kHandleLength = 18;
constexpr int kHandleThickness = 8;
constexpr double kKeyStep = 0.01;  // a key press moves a handle or the crop box by 1 % of the frame
const QColor kAmber(0xf7, 0xc8, 0x5c);
const QColor kHandleFill(0x38, 0xbd, 0xf8);
const QColor kHandleBorder(0xe5, 0xed, 0xf5);

bool horizontal(CropSide side) { return side == CropSide::Left || side == CropSide::Right; }

// The arrow keys that move a handle or the crop box, as a step across (x) and down (y).
QPointF keyStep(const QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left: return {-kKeyStep, 0};
        case Qt::Key_Right: return {kKeyStep, 0};
        case Qt::Key_Up: return {0, -kKeyStep};
        case Qt::Key_Down: return {0, kKeyStep};
        // Any other key gives a zero step, which the callers take as a sign to pass the key on.
        default: return {};
    }
}

}  // namespace

// A side's handle: every pointer step, and every arrow key along its axis, sets that side.
class CropHandle : public QAbstractButton {
public:
    CropHandle(presets::EditorModel& model, CropFrame* frame, CropSide side, const QString& label)
        : QAbstractButton(frame), model_(model), frame_(frame), side_(side) {
        setAccessibleName(label);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(horizontal(side) ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        // The long side of the handle runs along the edge it moves: upright for left and right,
        // lying for top and bottom.
        setFixedSize(horizontal(side) ? QSize(kHandleThickness, kHandleLength) : QSize(kHandleLength, kHandleThickness));
    }

    CropSide side() const { return side_; }
    bool keyboardFocus() const { return keyboardFocus_; }

    // Where the handle's edge sits across or down the frame, as a fraction.
    double edgeAt() const {
        // The layout gives each side's crop in percent, counted from that side. Right and bottom
        // are therefore taken from 1: a right crop of 25 puts the edge at 0.75.
        const presets::CropFrameLayout l = presets::cropFrameLayout(model_.workingPose().crop);
        switch (side_) {
            case CropSide::Top: return l.top / 100;
            case CropSide::Right: return 1 - l.right / 100;
            case CropSide::Bottom: return 1 - l.bottom / 100;
            default: return l.left / 100;
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kHandleBorder, 1));
        painter.setBrush(kHandleFill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return QAbstractButton::mousePressEvent(event);
        dragging_ = true;
        // The press is already a step, so the side jumps to the pointer before it has moved.
        step(event->globalPosition());
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (dragging_ && (event->buttons() & Qt::LeftButton)) step(event->globalPosition());
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) dragging_ = false;
    }

    void keyPressEvent(QKeyEvent* event) override {
        const QPointF d = keyStep(event);
        const double along = horizontal(side_) ? d.x() : d.y();
        // Arrows across the handle's axis, and all other keys, go to the base class.
        if (along == 0) return QAbstractButton::keyPressEvent(event);
        // The step is added to the edge's place in the frame, not to the crop. With a right crop
        // of 25, the right arrow asks for 0.75 + 0.01 = 0.76, which means less crop.
        presets::cropFrameHandleStep(model_, side_, edgeAt() + along);
    }

    void focusInEvent(QFocusEvent* event) override {
        // Only focus reached with Tab or Shift+Tab counts, so a click does not bring up the ring.
        keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
        QAbstractButton::focusInEvent(event);
        // The ring lies outside the handle's own area and is painted by the frame, so the frame
        // has to repaint.
        frame_->update();
    }

    void focusOutEvent(QFocusEvent* event) override {
        keyboardFocus_ = false;
        QAbstractButton::focusOutEvent(event);
        frame_->update();
    }

private:
    void step(const QPointF& globalPos) {
        // The pointer's place is used as it is, without the offset at which the handle was
        // grabbed, and only the part along the handle's axis counts.
        const QPointF f = frame_->fractionAt(globalPos);
        presets::cropFrameHandleStep(model_, side_, horizontal(side_) ? f.x() : f.y());
    }

    presets::EditorModel& model_;
    CropFrame* frame_;
    CropSide side_;
    bool dragging_ = false;
    bool keyboardFocus_ = false;
};

// The visible part of the source: dragging it slides the crop window over the source.
class CropBoxButton : public QAbstractButton {
public:
    CropBoxButton(presets::EditorModel& model, CropFrame* frame)
        : QAbstractButton(frame), model_(model), frame_(frame) {
        setAccessibleName(QStringLiteral("Move cropped segment"));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::OpenHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor fill = kAmber;
        fill.setAlphaF(0.08f);
        painter.fillRect(rect(), fill);
        painter.setPen(QPen(kAmber, 1));
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        // The dotted line sits inside the outline and shows for focus of any kind, so here the
        // button's own repaint is enough.
        if (hasFocus()) {
            painter.setPen(QPen(kAmber, 1, Qt::DotLine));
            painter.drawRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5));
        }
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return QAbstractButton::mousePressEvent(event);
        // The drag is made from the model at the press, together with the pointer's place, and
        // lasts until the left button is released.
        drag_.emplace(model_);
        pressAt_ = frame_->fractionAt(event->globalPosition());
        setCursor(Qt::ClosedHandCursor);
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!drag_ || !(event->buttons() & Qt::LeftButton)) return;
        // The distance is measured from the press, not from the last move, so moveTo() is given
        // the whole way each time.
        const QPointF d = frame_->fractionAt(event->globalPosition()) - pressAt_;
        drag_->moveTo(model_, d.x(), d.y());
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) endDrag();
    }

    void keyPressEvent(QKeyEvent* event) override {
        const QPointF d = keyStep(event);
        if (d.isNull()) return QAbstractButton::keyPressEvent(event);
        // A key press is a whole drag in itself: begun at the present crop, moved by one step and
        // dropped at once.
        presets::CropBoxDrag(model_).moveTo(model_, d.x(), d.y());
    }

    void focusInEvent(QFocusEvent* event) override {
        QAbstractButton::focusInEvent(event);
        update();
    }

    void focusOutEvent(QFocusEvent* event) override {
        QAbstractButton::focusOutEvent(event);
        update();
    }

private:
    void endDrag() {
        drag_.reset();
        setCursor(Qt::OpenHandCursor);
    }

    presets::EditorModel& model_;
    CropFrame* frame_;
    std::optional<presets::CropBoxDrag> drag_;
    QPointF pressAt_;
};

CropFrame::CropFrame(presets::EditorModel& model, QWidget* parent) : QFrame(parent), model_(model) {
    setAccessibleName(QStringLiteral("Crop editor"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // sizePolicy() returns a copy, so the changed policy has to be set again.
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Made before the handles, because later siblings lie on top: the handles stay within reach
    // where they overlap the crop box.
    cropBox_ = new CropBoxButton(model_, this);
    // sync() picks the handles by index, so this order has to be kept.
    handles_ = {new CropHandle(model_, this, CropSide::Top, QStringLiteral("Adjust top crop")),
                new CropHandle(model_, this, CropSide::Right, QStringLiteral("Adjust right crop")),
                new CropHandle(model_, this, CropSide::Bottom, QStringLiteral("Adjust bottom crop")),
                new CropHandle(model_, this, CropSide::Left, QStringLiteral("Adjust left crop"))};
}

// Keeps the frame at 16:9: a width of 256 gives a height of 144.
int CropFrame::heightForWidth(int width) const { return int(std::lround(width * 9.0 / 16.0)); }

QSize CropFrame::sizeHint() const { return {256, heightForWidth(256)}; }

// The result is not limited to 0 to 1: a pointer dragged out to the left or above gives a negative
// fraction. In a frame 256 wide, x = 64 gives 0.25. A frame without size gives 0 instead of
// dividing by zero.
QPointF CropFrame::fractionAt(const QPointF& globalPos) const {
    const QPointF p = mapFromGlobal(globalPos);
    return {width() > 0 ? p.x() / width() : 0.0, height() > 0 ? p.y() / height() : 0.0};
}

// Places the crop box and handles from the model's crop. In a frame 256 wide, left and right crops
// of 25 put the box at 64 with a width of 256 - 64 - 64 = 128.
void CropFrame::sync() {
    const presets::CropFrameLayout l = presets::cropFrameLayout(model_.workingPose().crop);
    const double w = width();
    const double h = height();
    const double left = l.left / 100 * w;
    const double top = l.top / 100 * h;
    // Never smaller than 2 by 2, so a box cropped away still shows where it is.
    const double boxWidth = std::max(2.0, w - left - l.right / 100 * w);
    const double boxHeight = std::max(2.0, h - top - l.bottom / 100 * h);
    const QRect box(int(std::lround(left)), int(std::lround(top)), int(std::lround(boxWidth)),
                    int(std::lround(boxHeight)));
    if (cropBox_->geometry() != box) cropBox_->setGeometry(box);

    // The layout also says where along their edges the handles sit: one value for top and bottom,
    // one for left and right.
    const double across = l.horizontalHandleAt / 100 * w;
    const double down = l.verticalHandleAt / 100 * h;
    const auto centredAt = [this](CropHandle* handle, double cx, double cy) {
        // Halving as a double and rounding once at the end keeps the handle's middle within half a
        // pixel of the point.
        const QRect r(int(std::lround(cx - handle->width() / 2.0)), int(std::lround(cy - handle->height() / 2.0)),
                      handle->width(), handle->height());
        if (handle->geometry() == r) return;
        handle->move(r.topLeft());
        if (handle->keyboardFocus()) update();  // the focus ring, drawn by the frame, moves along
    };
    centredAt(handles_[0], across, box.top());
    // QRect::right() is one pixel short of left plus width, so the far edges are added up by hand
    // here and for the bottom.
    centredAt(handles_[1], box.left() + box.width(), down);
    centredAt(handles_[2], across, box.top() + box.height());
    centredAt(handles_[3], box.left(), down);
}

void CropFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillRect(rect(), QColor(0x0c, 0x15, 0x1d));
    QColor grid(0x9d, 0xb1, 0xc0);
    grid.setAlphaF(0.08f);
    painter.setPen(QPen(grid, 1));
    // Starts at 1 and stops short of the count, since the outer lines belong to the outline drawn
    // below. The added half centres a 1 px line on a pixel: at a width of 256 the first lies at
    // 32.5.
    for (int c = 1; c < kGridColumns; ++c) {
        const double x = std::round(width() * double(c) / kGridColumns) + 0.5;
        painter.drawLine(QPointF(x, 0), QPointF(x, height()));
    }
    for (int row = 1; row < kGridRows; ++row) {
        const double y = std::round(height() * double(row) / kGridRows) + 0.5;
        painter.drawLine(QPointF(0, y), QPointF(width(), y));
    }
    painter.setPen(QPen(QColor(0x3a, 0x51, 0x60), 1));
    painter.drawRect(r);
    // A handle focused from the keyboard: a 2 px amber ring 1 px outside it.
    for (CropHandle* handle : handles_) {
        if (!handle->hasFocus() || !handle->keyboardFocus()) continue;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kAmber, 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so a path 2 px out with a 2 px pen covers the space from
        // 1 to 3 px outside the handle.
        painter.drawRoundedRect(QRectF(handle->geometry()).adjusted(-2, -2, 2, 2), 3, 3);
    }
}

void CropFrame::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // The children are placed in pixels, so a new size needs them worked out again even though the
    // crop is the same.
    sync();
}

}  // namespace orvane::ui::inspector
