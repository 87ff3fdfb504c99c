#pragma once

// A library row's name and creation time: focusable, and a click (press and release on the
// area), Enter or Space loads the preset. Holds the rename button, shown while the pointer is
// over the area or either has the focus, and while a rename is open, the rename field on its
// first line. Presses and keys inside the rename field and its buttons never load.

#include <QWidget>
#include <functional>

namespace orvane::ui::library {

class IconButton;

// Whether a focus that came for this reason was moved by the keyboard (its look shows then).
bool isKeyboardFocus(Qt::FocusReason reason);

class NameArea : public QWidget {
    Q_OBJECT

public:
    NameArea(std::function<void()> load, QWidget* parent);

    void setTexts(const QString& name, const QString& created);
    // Editing: the rename editor takes the first line in place of the name.
    void setEditor(QWidget* editor);
    IconButton* renameButton() const { return rename_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QRect firstLine() const;
    void setHovered(bool hovered);

    std::function<void()> load_;
    IconButton* rename_;
    QWidget* editor_ = nullptr;
    QString name_;
    QString created_;
    bool hovered_ = false;
    bool keyboardFocus_ = false;
    bool pressed_ = false;
};

}  // namespace orvane::ui::library
