#pragma once

// How a library row looks, shared by the painted rows and the controls of the rows on
// screen so both draw the same: measures, colours, background, picture and texts.

#include "core/records/SummaryRow.h"

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>

class QFont;
class QPainter;

namespace orvane::ui::library {

namespace look {
inline constexpr int kRowHeight = 62;  // 8 + 45 picture + 8 + 1 px line
inline constexpr int kVerticalMargin = 8;
inline constexpr int kSideMargin = 18;
inline constexpr int kColumnGap = 6;
inline constexpr int kThumbnailWidth = 80;
inline constexpr int kThumbnailHeight = 45;
inline constexpr int kSmallButton = 22;
inline constexpr int kNameLineHeight = 22;

inline const QColor kText{0xe5, 0xed, 0xf5};
inline const QColor kSecondary{0x9d, 0xb1, 0xc0};
inline const QColor kAmber{0xf7, 0xc8, 0x5c};
inline const QColor kLine{0x26, 0x3c, 0x49};
inline const QColor kHover{0x14, 0x23, 0x2e};
inline const QColor kCurrentTint{0x38, 0xbd, 0xf8, 31};   // 12 %
inline const QColor kVerifiedTint{0xef, 0x73, 0x73, 31};  // 12 %
inline const QColor kPictureBackground{0x0c, 0x15, 0x1d};
inline const QColor kPictureBorder{0x3a, 0x51, 0x60};
inline const QColor kNegative{0xef, 0x73, 0x73};
inline const QColor kArmedText{0xfe, 0xca, 0xca};
}  // namespace look

// Background of a whole row (line below included): a tint wins over the hover colour.
void paintRowBackground(QPainter& painter, const QRect& row, bool hovered, bool current, bool verified);
// The 80 px picture of the enabled boxes, in the summary's order.
QPixmap renderThumbnail(const records::SummaryRow& row, qreal devicePixelRatio);
// The name line (elided) and the creation time under it, inside the name column.
void paintNameLines(QPainter& painter, const QRect& column, const QString& name, const QString& created,
                    const QColor& nameColour);
QFont nameFont();
QFont dateFont();

// The columns of a row whose rect is given.
QRect thumbnailRect(const QRect& row);
QRect deleteButtonRect(const QRect& row);
QRect nameColumnRect(const QRect& row);

}  // namespace orvane::ui::library
