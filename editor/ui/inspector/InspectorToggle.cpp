/*
 * A checkable tool button that redraws its icon in amber or its rest colour. Check state, hover
 * and focus all lead to refreshSymbol, which draws a new pixmap only when the colour changes.
 */
#include "editor/ui/inspector/InspectorToggle.h"

#include <QEvent>

namespace orvane::ui::inspector {

namespace {
const QColor kAmber(0xf7, 0xc8, 0x5c);
}  // namespace

InspectorToggle::InspectorToggle(Symbol symbol, int symbolSize, const QColor& restColour, QWidget* parent)
    : QToolButton(parent), symbol_(symbol), symbolSize_(symbolSize), restColour_(restColour) {
    setProperty("orvaneRole", "inspectorToggle");
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(symbolSize, symbolSize));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    refreshSymbol();
}

void InspectorToggle::setOn(bool on) {
    if (isChecked() != on) setChecked(on);
    // Runs even when the checked state already matches: a click flips a checkable button by
    // itself, before the model answers through here.
    refreshSymbol();
}

void InspectorToggle::setLabel(const QString& label) {
    if (accessibleName() == label) return;
    setAccessibleName(label);
    setToolTip(label);
}

bool InspectorToggle::event(QEvent* event) {
    const bool handled = QToolButton::event(event);
    switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            refreshSymbol();
            break;
        default:
            break;
    }
    return handled;
}

void InspectorToggle::refreshSymbol() {
    const int amber = isChecked() || underMouse() || hasFocus() ? 1 : 0;
    // shownAmber_ starts at -1, which equals neither 0 nor 1, so the constructor's call always
    // draws the first icon.
    if (amber == shownAmber_) return;
    shownAmber_ = amber;
    setIcon(QIcon(symbolPixmap(symbol_, symbolSize_, amber ? kAmber : restColour_, devicePixelRatioF())));
}

}  // namespace orvane::ui::inspector
