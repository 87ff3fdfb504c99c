#include "editor/ui/WrappingLabel.h"

#include <QPainter>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace orvane::ui {

namespace {
QTextOption wrapOption() {
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}
}  // namespace

WrappingLabel::WrappingLabel(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappingLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

int WrappingLabel::heightForWidth(int width) const {
    const QRectF bounds = fontMetrics().boundingRect(QRect(0, 0, std::max(width, 1), 100000),
                                                     Qt::TextWrapAnywhere, text_);
    return std::max(int(std::ceil(bounds.height())), fontMetrics().height());
}

QSize WrappingLabel::sizeHint() const { return {200, heightForWidth(200)}; }

QSize WrappingLabel::minimumSizeHint() const { return {1, fontMetrics().height()}; }

void WrappingLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRectF(rect()), text_, wrapOption());
}

}  // namespace orvane::ui
