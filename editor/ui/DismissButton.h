#pragma once

#include <QPushButton>

namespace orvane::ui {

// A 24 by 24 button drawn as a thin cross, white while hovered or focused.
class DismissButton : public QPushButton {
    Q_OBJECT

public:
    DismissButton(const QString& label, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace orvane::ui
