/*
 * Holds a label that keeps its full text and shows as much of it as the width allows, cutting it
 * again on each resize, and a button whose pointer follows its enabled state.
 */
#include "editor/presets/PanelWidgets.h"

#include "editor/presets/RowLook.h"

#include <QEvent>

namespace orvane::ui::library {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    // Ignored lets the layout narrow the label below its text's width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text) {
    fullText_ = text;
    setToolTip(text);
    elide();
}

QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

// Cuts from fullText_, not from the shown text, so widening brings back letters cut earlier.
void ElidedLabel::elide() { setText(fontMetrics().elidedText(fullText_, Qt::ElideRight, std::max(0, width()))); }

PanelButton::PanelButton(LibrarySymbol symbol, const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setIcon(symbolIcon(symbol, 11, QColor(0x11, 0x19, 0x23)));
    setIconSize(QSize(11, 11));
    setProperty("orvaneRole", "panelButton");
    setCursor(Qt::PointingHandCursor);
}

void PanelButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    QPushButton::changeEvent(event);
}

}  // namespace orvane::ui::library
