#pragma once

#include "core/editor/NumberDrag.h"

#include <QLineEdit>
#include <optional>

namespace orvane::ui {

// A number field without spin arrows that also changes by a vertical drag.
class NumberField : public QLineEdit {
    Q_OBJECT

public:
    explicit NumberField(QWidget* parent = nullptr);

    void setRange(double minimum, double maximum);
    void setMinimum(double minimum);
    void setMaximum(double maximum);
    void setStep(double step);
    double step() const { return settings_.step; }

    // Shows the value with the step's precision; raises no change notification.
    void setValue(double value);
    // The number the field holds, or nothing when its text is not a finite number.
    std::optional<double> value() const;

signals:
    // The operator changed the value, by typing or by dragging.
    void valueEdited(double value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    NumberDragSettings settings_;
    std::optional<NumberDrag> drag_;
};

}  // namespace orvane::ui
