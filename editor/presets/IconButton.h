#pragma once

// The panel's 22 x 22 symbol buttons (rename, delete, save name, cancel rename), painted
// so each look of the library follows its state.

#include "editor/presets/LibraryIcons.h"

#include <QAbstractButton>

namespace orvane::ui::library {

class IconButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Look {
        Bare,     // no frame; shown only while revealed or focused (rename)
        Framed,   // 1 px frame, lighter while hovered or focused (delete)
        Amber,    // dark on amber while hovered or focused (save, cancel)
    };

    IconButton(LibrarySymbol symbol, Look look, QWidget* parent = nullptr);

    // For the bare look: shown while the pointer is over the area it belongs to.
    void setRevealed(bool revealed);
    bool shown() const;
    // The delete button's confirmation look.
    void setArmed(bool armed);
    bool armed() const { return armed_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    LibrarySymbol symbol_;
    Look look_;
    bool revealed_ = false;
    bool armed_ = false;
    bool hovered_ = false;
};

}  // namespace orvane::ui::library
