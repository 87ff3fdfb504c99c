/*
 * Filters key events for the whole application and turns those from one window into undo, redo and
 * nudge calls. A shortcut is first claimed at the override stage and then carried out on the key
 * press. Both stages ask the same questions: whether a box is selected, whether the focused
 * control needs the key itself, and which action the key stands for.
 */
#include "editor/ui/KeyHandler.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace orvane::ui {

// Z needs the command modifier, with Shift choosing redo. Arrow keys ignore modifiers, so
// Shift+Left nudges exactly as Left does.
KeyAction keyActionFor(int key, Qt::KeyboardModifiers modifiers) {
    // Control on Linux and Windows; on macOS Qt reports Command as Control and Control as Meta.
    const bool command = modifiers & (Qt::ControlModifier | Qt::MetaModifier);
    if (key == Qt::Key_Z && command)
        return modifiers & Qt::ShiftModifier ? KeyAction::Redo : KeyAction::Undo;
    switch (key) {
        case Qt::Key_Left: return KeyAction::NudgeLeft;
        case Qt::Key_Right: return KeyAction::NudgeRight;
        case Qt::Key_Up: return KeyAction::NudgeUp;
        case Qt::Key_Down: return KeyAction::NudgeDown;
        default: return KeyAction::None;
    }
}

// A null widget keeps nothing, so the shortcut goes ahead.
bool keepsOwnKeys(const QWidget* widget) {
    if (!widget) return false;
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
        qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QAbstractSlider*>(widget) ||
        qobject_cast<const QComboBox*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
        qobject_cast<const QPlainTextEdit*>(widget))
        return true;
    // A label whose text can merely be selected does not count; it must be editable.
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->textInteractionFlags() & Qt::TextEditable;
    // Editors nested inside a control (a combo box's line edit, a text view's viewport).
    return widget->parentWidget() && (qobject_cast<const QComboBox*>(widget->parentWidget()) ||
                                      qobject_cast<const QAbstractSpinBox*>(widget->parentWidget()) ||
                                      qobject_cast<const QTextEdit*>(widget->parentWidget()) ||
                                      qobject_cast<const QPlainTextEdit*>(widget->parentWidget()));
}

KeyHandler::KeyHandler(const QWidget* window, KeyTargets targets, QObject* parent)
    : QObject(parent), window_(window), targets_(std::move(targets)) {
    // The filter sits on the application, so it sees events for every window and must sort out its
    // own.
    qApp->installEventFilter(this);
}

KeyHandler::~KeyHandler() { qApp->removeEventFilter(this); }

bool KeyHandler::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // The window is only compared by address and never dereferenced, so it may be destroyed before
    // the handler.
    if (!widget || widget->window() != window_) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // The event may reach us again on its way up the parents: judge it by where it started.
    QWidget* source = QApplication::focusWidget() ? QApplication::focusWidget() : widget;
    // Accepting the override makes Qt deliver an ordinary key press instead of triggering a
    // shortcut, and that press then reaches handle().
    if (event->type() == QEvent::ShortcutOverride) {
        // Claim the key before any menu shortcut does, when it is one of ours.
        if (keyActionFor(key->key(), key->modifiers()) != KeyAction::None && !keepsOwnKeys(source) &&
            targets_.hasSelectedBox && targets_.hasSelectedBox())
            event->accept();
        return false;
    }
    return handle(source, key);
}

bool KeyHandler::handle(QWidget* source, QKeyEvent* event) {
    if (!targets_.hasSelectedBox || !targets_.hasSelectedBox()) return false;
    if (keepsOwnKeys(source)) return false;
    const KeyAction action = keyActionFor(event->key(), event->modifiers());
    switch (action) {
        case KeyAction::None: return false;
        // An unset callback is skipped, yet the key still counts as handled.
        case KeyAction::Undo: if (targets_.undo) targets_.undo(); break;
        case KeyAction::Redo: if (targets_.redo) targets_.redo(); break;
        // Each press moves one step, and auto-repeated presses count too, so holding an arrow
        // keeps the box moving.
        case KeyAction::NudgeLeft: if (targets_.nudgeSelectedBox) targets_.nudgeSelectedBox(-1, 0); break;
        case KeyAction::NudgeRight: if (targets_.nudgeSelectedBox) targets_.nudgeSelectedBox(1, 0); break;
        case KeyAction::NudgeUp: if (targets_.nudgeSelectedBox) targets_.nudgeSelectedBox(0, -1); break;
        case KeyAction::NudgeDown: if (targets_.nudgeSelectedBox) targets_.nudgeSelectedBox(0, 1); break;
    }
    return true;  // the key's default action is suppressed
}

}  // namespace orvane::ui
