/*
 * Shows a preset's name and creation text as one clickable area that loads the preset, with a
 * pencil button for renaming in its corner. A click or a key press ends in the load_ callback.
 * Hover and keyboard focus together decide the amber text and whether the pencil is revealed.
 * While an editor widget is set, it covers the first line in place of the name and the pencil.
 */
#include "editor/presets/NameArea.h"

#include "editor/presets/IconButton.h"
#include "editor/presets/RowLook.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace orvane::ui::library {

// Focus gained by mouse or by window activation does not count, so a plain click leaves no focus
// outline.
bool isKeyboardFocus(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

NameArea::NameArea(std::function<void()> load, QWidget* parent) : QWidget(parent), load_(std::move(load)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    rename_ = new IconButton(LibrarySymbol::Pencil, IconButton::Look::Bare, this);
    rename_->setToolTip(QStringLiteral("Rename preset"));
}

void NameArea::setTexts(const QString& name, const QString& created) {
    name_ = name;
    created_ = created;
    update();
}

// Passing null ends editing: the pencil and the painted name return.
void NameArea::setEditor(QWidget* editor) {
    editor_ = editor;
    // A press on the editor's disabled Save or in the gaps between its controls stays there.
    if (editor) editor->setAttribute(Qt::WA_NoMousePropagation);
    rename_->setVisible(!editor);
    if (editor) editor->setGeometry(firstLine());
    update();
}

QRect NameArea::firstLine() const { return {0, 0, width(), look::kNameLineHeight}; }

void NameArea::resizeEvent(QResizeEvent*) {
    rename_->move(width() - look::kSmallButton, 0);
    if (editor_) editor_->setGeometry(firstLine());
}

void NameArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool lit = hovered_ || (hasFocus() && keyboardFocus_);
    // The name is left blank under the editor, while the created text stays.
    paintNameLines(painter, rect(), editor_ ? QString() : name_, created_, lit ? look::kAmber : look::kText);
    if (hasFocus() && keyboardFocus_) {
        painter.setPen(QPen(look::kAmber, 1));
        // A 1 px outline reaches one pixel beyond its rectangle at the right and bottom, so the
        // rectangle is a pixel smaller to stay inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void NameArea::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
}

void NameArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Dragging off the area before letting go cancels the click.
    const bool clicked = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (clicked) load_();
}

void NameArea::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Keys left over by the rename field or a button inside pass up here too: only the area's own count.
    if (hasFocus() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        load_();
        return;
    }
    QWidget::keyPressEvent(event);
}

void NameArea::enterEvent(QEnterEvent*) { setHovered(true); }
void NameArea::leaveEvent(QEvent*) { setHovered(false); }

void NameArea::focusInEvent(QFocusEvent* event) {
    keyboardFocus_ = isKeyboardFocus(event->reason());
    rename_->setRevealed(hovered_ || keyboardFocus_);
    update();
}

void NameArea::focusOutEvent(QFocusEvent*) {
    // keyboardFocus_ may stay set, as its later readers also test hasFocus(). If focus moves to
    // the pencil, the button stays visible through its own focus.
    rename_->setRevealed(hovered_);
    update();
}

void NameArea::setHovered(bool hovered) {
    hovered_ = hovered;
    rename_->setRevealed(hovered || (hasFocus() && keyboardFocus_));
    update();
}

}  // namespace orvane::ui::library
