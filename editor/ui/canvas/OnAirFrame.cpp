/*
 * Overlays a panel with a coloured border and drives a matching tag in the header. setOnAir
 * reduces the record to one Look, and when that differs from the last one it updates visibility,
 * names and the tag's text and colour, then repaints; paintEvent takes its colour from the same
 * Look. The event filter on the panel keeps the overlay at the panel's size and above its
 * siblings.
 */
#include "editor/ui/canvas/OnAirFrame.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>

namespace orvane::canvas {

namespace {

constexpr int kFrameWidth = 2;
const QColor kOnAirColour(0xef, 0x73, 0x73);    // the theme's negative red
const QColor kPreviewColour(0xf7, 0xc8, 0x5c);  // the theme's amber

}  // namespace

OnAirFrame::OnAirFrame(QFrame* panel, QWidget* header) : QWidget(panel), panel_(panel) {
    setObjectName(QStringLiteral("onAirFrame"));
    // The overlay covers the whole panel, so without this it would take the clicks meant for the
    // widgets below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    tag_ = new QLabel(header);
    tag_->setObjectName(QStringLiteral("onAirTag"));
    // Both start hidden to match Look::None, since a first setOnAir that also yields None returns
    // before it reaches setVisible.
    tag_->hide();
    hide();
    panel_->installEventFilter(this);
    setGeometry(panel_->rect());
}

QLabel* OnAirFrame::tag() const { return tag_; }

QColor OnAirFrame::colour() const { return look_ == Look::Preview ? kPreviewColour : kOnAirColour; }

void OnAirFrame::setOnAir(const link::SuperSourceOnAir& onAir) {
    // Program wins when both flags are set, so a SuperSource on program and preview shows as on
    // air.
    const Look look = onAir.onProgram ? Look::OnAir : onAir.onPreview ? Look::Preview : Look::None;
    if (look == look_) return;
    look_ = look;
    setVisible(look_ != Look::None);
    const bool onAirNow = look_ == Look::OnAir;
    // Hidden widgets stay in the accessibility tree: with nothing to say, they say nothing.
    const QString name = look_ == Look::None ? QString()
                         : onAirNow          ? QStringLiteral("SuperSource on air")
                                             : QStringLiteral("SuperSource on preview");
    setAccessibleName(name.isEmpty() ? QString() : QStringLiteral("Canvas frame: ") + name);
    // The tag belongs to the header and can be deleted before the frame; the QPointer is then
    // null.
    if (tag_) {
        tag_->setVisible(look_ != Look::None);
        tag_->setAccessibleName(name);
        tag_->setText(look_ == Look::None ? QString() : onAirNow ? QStringLiteral("ON AIR") : QStringLiteral("PREVIEW"));
        tag_->setToolTip(look_ == Look::None ? QString()
                         : onAirNow ? QStringLiteral("The SuperSource is on program: every box move is seen on air")
                                    : QStringLiteral("The SuperSource is on preview"));
        tag_->setStyleSheet(QStringLiteral("QLabel#onAirTag { color: #111923; background: %1; font-size: 11px;"
                                           " font-weight: bold; border-radius: 3px; padding: 2px 6px; }")
                                .arg(colour().name()));
    }
    raise();
    update();
}

bool OnAirFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel_ && event->type() == QEvent::Resize) setGeometry(panel_->rect());
    // Children added to the panel later would otherwise cover the frame.
    if (watched == panel_ && event->type() == QEvent::ChildAdded) raise();
    return QWidget::eventFilter(watched, event);
}

void OnAirFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour());
    const QRect r = rect();
    // Four bands, so the frame covers exactly kFrameWidth pixels at every edge.
    painter.drawRect(QRect(r.left(), r.top(), r.width(), kFrameWidth));
    // bottom() is the last row inside the rectangle, hence the + 1: at a height of 100 it is 99,
    // and the band starts at 98 to cover rows 98 and 99.
    painter.drawRect(QRect(r.left(), r.bottom() - kFrameWidth + 1, r.width(), kFrameWidth));
    painter.drawRect(QRect(r.left(), r.top(), kFrameWidth, r.height()));
    painter.drawRect(QRect(r.right() - kFrameWidth + 1, r.top(), kFrameWidth, r.height()));
}

}  // namespace orvane::canvas
