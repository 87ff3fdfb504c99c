/*
 * Sets the application's style, font and palette, loads the style sheet from a built-in resource,
 * and makes box colours and section headings.
 */
#include "editor/ui/Theme.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QStyleFactory>
#include <QWidget>

namespace orvane::ui {

void applyTheme(QApplication& app, QWidget* window) {
    // One look on every platform; the style sheet refines it.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
    // Starting from the current font keeps its size; the families are tried in order.
    QFont font = app.font();
    font.setFamilies({QStringLiteral("Avenir Next"), QStringLiteral("Avenir"),
                      QStringLiteral("Helvetica Neue"), QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    app.setFont(font);

    // Read after the style is set; only the roles named below are replaced.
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

    // A sheet set on a window reaches that window and its descendants; without a window it covers
    // the whole application. Font and palette are application-wide either way.
    if (window)
        window->setStyleSheet(themeStyleSheet());
    else
        app.setStyleSheet(themeStyleSheet());
}

QString themeStyleSheet() {
    QFile sheet(QStringLiteral(":/orvane/theme.qss"));
    // A resource that cannot be opened gives an empty string, not an error.
    return sheet.open(QIODevice::ReadOnly) ? QString::fromUtf8(sheet.readAll()) : QString();
}

QColor boxColour(int id) {
    static const QColor colours[] = {QColor(0x8b, 0x5e, 0x3c), QColor(0xc9, 0x5a, 0x5a), QColor(0xd9, 0x8f, 0x3d),
                                     QColor(0xd7, 0xb9, 0x4b)};
    // Ids 1 to 3 have their own colour; others, such as 0, -1 or 4, take the first entry.
    return id >= 1 && id <= 3 ? colours[id] : colours[0];
}

QLabel* makeSectionHeading(const QString& text, QWidget* parent) {
    auto* heading = new QLabel(text, parent);
    heading->setProperty("orvaneRole", "sectionHeading");
    QFont font = heading->font();
    // The font makes the capitals, so text() still returns the heading as given.
    font.setCapitalization(QFont::AllUppercase);
    heading->setFont(font);
    return heading;
}

}  // namespace orvane::ui
