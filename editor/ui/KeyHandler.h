#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

namespace orvane::ui {

enum class KeyAction { None, Undo, Redo, NudgeLeft, NudgeRight, NudgeUp, NudgeDown };

// The window-wide shortcut a key press stands for, before asking where it came from.
KeyAction keyActionFor(int key, Qt::KeyboardModifiers modifiers);

// Controls that keep their own keys: text and number fields, buttons, sliders and so on.
bool keepsOwnKeys(const QWidget* widget);

struct KeyTargets {
    std::function<bool()> hasSelectedBox;
    std::function<void()> undo;
    std::function<void()> redo;
    std::function<void(int dx, int dy)> nudgeSelectedBox;
};

// Listens to every key press in one window and turns the shortcuts into editor actions.
// Its parent owns it; the window is only watched, so it may go first.
class KeyHandler : public QObject {
    Q_OBJECT

public:
    KeyHandler(const QWidget* window, KeyTargets targets, QObject* parent);
    ~KeyHandler() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handle(QWidget* source, QKeyEvent* event);

    const QWidget* window_;
    KeyTargets targets_;
};

}  // namespace orvane::ui
