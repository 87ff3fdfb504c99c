/*
 * Gives the application its look in two layers: a Fusion-based proxy style, font and palette on
 * the QApplication, then a style sheet read from the built-in resources and set on one window or,
 * without a window, on the whole application. applyTheme runs both layers in that order. Two small
 * helpers supply the box colours and the section headings.
 */
#include "editor/widgets/Theme.h"

#include "editor/widgets/FocusRing.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace orvane::ui {

namespace {

const QColor kAccent(0x38, 0xbd, 0xf8);

// Fusion with the program's check boxes: the accent square with a dark tick when checked.
class OrvaneStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_IndicatorCheckBox) return QProxyStyle::drawPrimitive(element, option, painter, widget);
        // A partly checked box counts as checked for the accent fill; the state is tested again
        // below to draw a level bar instead of a tick.
        const bool checked = option->state & (State_On | State_NoChange);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (!(option->state & State_Enabled)) painter->setOpacity(0.45);
        // The half-pixel inset centres the 1-pixel border on whole pixels and keeps it inside the
        // rectangle. A 16 by 16 rectangle at the origin gives a box from 0.5 to 15.5, so the mark
        // below spans 3.5 to 12.5 and the tick turns at x = 3.5 + 9 * 0.38 = 6.92.
        const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        painter->setPen(QPen(checked ? kAccent : QColor(0x73, 0x87, 0x96), 1));
        painter->setBrush(checked ? kAccent : QColor(0x0c, 0x15, 0x1d));
        painter->drawRoundedRect(box, 2, 2);
        if (checked) {
            QPainterPath tick;
            const QRectF r = box.adjusted(3, 3, -3, -3);
            if (option->state & State_NoChange) {
                tick.moveTo(r.left(), r.center().y());
                tick.lineTo(r.right(), r.center().y());
            } else {
                tick.moveTo(r.left(), r.top() + r.height() * 0.55);
                tick.lineTo(r.left() + r.width() * 0.38, r.bottom());
                tick.lineTo(r.right(), r.top());
            }
            painter->setPen(QPen(QColor(0x11, 0x19, 0x23), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(tick);
        }
        painter->restore();
    }
};

}  // namespace

void applyTheme(QApplication& app, QWidget* window) {
    applyThemeLook(app);
    if (window)
        applyThemeSheet(*window);
    else
        app.setStyleSheet(themeStyleSheet());
}

void applyThemeLook(QApplication& app) {
    // One look on every platform; the style sheet refines it.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(new OrvaneStyle(fusion));
    QFont font = app.font();
    font.setFamilies({QStringLiteral("Avenir Next"), QStringLiteral("Avenir"),
                      QStringLiteral("Helvetica Neue"), QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    app.setFont(font);

    // Starting from the current palette keeps the roles not set here as they were.
    QPalette palette = app.palette();
    palette.setColor(QPalette::Window, QColor(0x11, 0x19, 0x23));
    palette.setColor(QPalette::WindowText, QColor(0xe5, 0xed, 0xf5));
    palette.setColor(QPalette::Base, QColor(0x0c, 0x15, 0x1d));
    palette.setColor(QPalette::Text, QColor(0xe5, 0xed, 0xf5));
    palette.setColor(QPalette::PlaceholderText, QColor(0x73, 0x87, 0x96));
    palette.setColor(QPalette::Highlight, QColor(0x38, 0xbd, 0xf8));
    palette.setColor(QPalette::ToolTipBase, QColor(0x10, 0x1b, 0x25));
    palette.setColor(QPalette::ToolTipText, QColor(0xe5, 0xed, 0xf5));
    app.setPalette(palette);
    FocusRing::install(app);
}

void applyThemeSheet(QWidget& window) { window.setStyleSheet(themeStyleSheet()); }

// An unreadable resource gives an empty string, so the callers then set an empty sheet and only
// the style, font and palette shape the widgets.
QString themeStyleSheet() {
    QFile sheet(QStringLiteral(":/orvane/theme.qss"));
    return sheet.open(QIODevice::ReadOnly) ? QString::fromUtf8(sheet.readAll()) : QString();
}

QColor boxColour(int id) {
    static const QColor colours[] = {QColor(0x8b, 0x5e, 0x3c), QColor(0xc9, 0x5a, 0x5a), QColor(0xd9, 0x8f, 0x3d),
                                     QColor(0xd7, 0xb9, 0x4b)};
    // The range check keeps the index inside the four entries: 3 reads the last one, while 0, 4
    // and -1 all read the first.
    return id >= 1 && id <= 3 ? colours[id] : colours[0];
}

QLabel* makeSectionHeading(const QString& text, QWidget* parent) {
    auto* heading = new QLabel(text, parent);
    heading->setProperty("orvaneRole", "sectionHeading");
    QFont font = heading->font();
    // The font does the upper-casing, so text() still returns the caller's spelling.
    font.setCapitalization(QFont::AllUppercase);
    heading->setFont(font);
    return heading;
}

}  // namespace orvane::ui
