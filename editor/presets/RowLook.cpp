/*
 * Splits a row rectangle into columns and paints backgrounds, pictures and name lines from the
 * measures in look. The name column is what the picture on the left and the delete button on the
 * right leave over, so a change to either moves it too. Nothing is kept between calls, and
 * paintNameLines leaves its font and pen set on the caller's painter.
 */
#include "editor/presets/RowLook.h"

#include "core/geometry/BoxModel.h"
#include "editor/widgets/Theme.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

namespace orvane::ui::library {

void paintRowBackground(QPainter& painter, const QRect& row, bool hovered, bool current, bool verified) {
    // The body stops one pixel short, and the line fills that last pixel: in a 62 px row the body
    // takes 61.
    const QRect body(row.left(), row.top(), row.width(), row.height() - 1);
    if (current && verified) {
        QLinearGradient gradient(body.topLeft(), body.topRight());
        gradient.setColorAt(0, look::kCurrentTint);
        gradient.setColorAt(1, look::kVerifiedTint);
        painter.fillRect(body, gradient);
    } else if (current) {
        painter.fillRect(body, look::kCurrentTint);
    } else if (verified) {
        painter.fillRect(body, look::kVerifiedTint);
    } else if (hovered) {
        painter.fillRect(body, look::kHover);
    }
    painter.fillRect(QRect(row.left(), row.bottom(), row.width(), 1), look::kLine);
}

QPixmap renderThumbnail(const records::SummaryRow& row, qreal ratio) {
    using namespace look;
    // Allocated in device pixels, then given its ratio, so the painting below stays in 80 x 45
    // units: at ratio 2 it holds 160 x 90 pixels.
    QPixmap pixmap(QSize(kThumbnailWidth, kThumbnailHeight) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(kPictureBackground);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The drawing space is 160 x 90; the outline keeps its 2 px whatever the scale.
    const double scale = kThumbnailWidth / geometry::kThumbnailWidth;
    for (int i = 0; i < row.boxCount; ++i) {
        const geometry::SuperSourceBox& box = row.boxes[i];
        if (!box.enabled) continue;
        const geometry::CanvasRect r = geometry::thumbnailRect(box);
        const QRectF rect(r.left * scale, r.top * scale, r.width * scale, r.height * scale);
        QColor fill = boxColour(box.id);
        fill.setAlphaF(0.18f);
        painter.fillRect(rect, fill);
        painter.setPen(QPen(boxColour(box.id), 2));
        painter.setBrush(Qt::NoBrush);
        // The 2 px pen is centred on the path, so pulling the rectangle in by 1 keeps the stroke
        // inside the filled box.
        painter.drawRect(rect.adjusted(1, 1, -1, -1));
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kPictureBorder, 1));
    // An outline covers one pixel more than the rectangle's size, hence the - 1 to stay inside the
    // picture.
    painter.drawRect(QRect(0, 0, kThumbnailWidth - 1, kThumbnailHeight - 1));
    return pixmap;
}

QFont nameFont() {
    QFont font;
    font.setPixelSize(11);
    return font;
}

QFont dateFont() {
    QFont font;
    font.setPixelSize(10);
    return font;
}

void paintNameLines(QPainter& painter, const QRect& column, const QString& name, const QString& created,
                    const QColor& nameColour) {
    const QRect nameLine(column.left(), column.top(), column.width() - look::kSmallButton - 2, look::kNameLineHeight);
    painter.setFont(nameFont());
    painter.setPen(nameColour);
    painter.drawText(nameLine, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(nameFont()).elidedText(name, Qt::ElideRight, nameLine.width()));
    const QRect dateLine(column.left(), column.top() + look::kNameLineHeight + 2, column.width(),
                         column.height() - look::kNameLineHeight - 2);
    painter.setFont(dateFont());
    painter.setPen(look::kSecondary);
    painter.drawText(dateLine, Qt::AlignLeft | Qt::AlignTop,
                     QFontMetrics(dateFont()).elidedText(created, Qt::ElideRight, dateLine.width()));
}

QRect thumbnailRect(const QRect& row) {
    return {row.left() + look::kSideMargin, row.top() + look::kVerticalMargin, look::kThumbnailWidth,
            look::kThumbnailHeight};
}

QRect deleteButtonRect(const QRect& row) {
    // Centred without the line below: (62 - 1 - 22) / 2 puts it 19 px down.
    const int top = row.top() + (row.height() - 1 - look::kSmallButton) / 2;
    // QRect::right() is left + width - 1, so the + 1 makes the right margin exactly kSideMargin.
    return {row.right() - look::kSideMargin - look::kSmallButton + 1, top, look::kSmallButton, look::kSmallButton};
}

QRect nameColumnRect(const QRect& row) {
    const int left = thumbnailRect(row).right() + 1 + look::kColumnGap;
    const int right = deleteButtonRect(row).left() - look::kColumnGap;
    const int top = row.top() + look::kVerticalMargin;
    // A 300 x 62 row at left 0 gives a column starting at 104, 150 wide and 45 high, as high as
    // the picture.
    return {left, top, right - left, row.height() - 1 - 2 * look::kVerticalMargin};
}

}  // namespace orvane::ui::library
