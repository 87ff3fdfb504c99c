/*
 * Measures and paints wrapped text through one shared line-breaking routine, so the height
 * reported to a layout agrees with the lines drawn at that width. Changing the text asks the
 * parent layout for a new measure as well as a repaint.
 */
#include "editor/ui/WrappingLabel.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace orvane::ui {

namespace {

// Lays `text` out in lines no wider than `width`, as both the measure and the painting use it.
qreal layOut(QTextLayout& layout, int width) {
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A label not yet given any width still lays out, with lines one pixel wide.
        line.setLineWidth(std::max(width, 1));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

}  // namespace

WrappingLabel::WrappingLabel(QWidget* parent) : QWidget(parent) {
    // The text's preferred width is ignored, so a long message takes the width it is given and
    // grows in height instead.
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
    QTextLayout layout(text_, font(), this);
    // Rounded up so a fractional last line is not cut, and at least one line high even for empty
    // text.
    return std::max(int(std::ceil(layOut(layout, width))), fontMetrics().height());
}

QSize WrappingLabel::sizeHint() const { return {200, heightForWidth(200)}; }

QSize WrappingLabel::minimumSizeHint() const { return {1, fontMetrics().height()}; }

void WrappingLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    QTextLayout layout(text_, font(), this);
    const qreal height = layOut(layout, width());
    // Centred vertically in the row, like the dismiss button beside it.
    layout.draw(&p, QPointF(0, std::max<qreal>(0, (this->height() - height) / 2)));
}

}  // namespace orvane::ui
