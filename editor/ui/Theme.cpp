#include "editor/ui/Theme.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QStyleFactory>

namespace orvane::ui {

void applyTheme(QApplication& app) {
    // One look on every platform; the style sheet refines it.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
    QFont font = app.font();
    font.setFamilies({QStringLiteral("Avenir Next"), QStringLiteral("Avenir"),
                      QStringLiteral("Helvetica Neue"), QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    app.setFont(font);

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

    app.setStyleSheet(themeStyleSheet());
}

QString themeStyleSheet() {
    QFile sheet(QStringLiteral(":/orvane/theme.qss"));
    return sheet.open(QIODevice::ReadOnly) ? QString::fromUtf8(sheet.readAll()) : QString();
}

QLabel* makeSectionHeading(const QString& text, QWidget* parent) {
    auto* heading = new QLabel(text, parent);
    heading->setProperty("orvaneRole", "sectionHeading");
    QFont font = heading->font();
    font.setCapitalization(QFont::AllUppercase);
    heading->setFont(font);
    return heading;
}

}  // namespace orvane::ui
