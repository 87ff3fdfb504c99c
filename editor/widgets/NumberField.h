#pragma once

#include "core/editor/NumberDrag.h"

#include <QLineEdit>
#include <optional>

namespace orvane::ui {

// A number field without spin arrows that also changes by a vertical drag. While the
// operator types, the field keeps exactly what is typed; the value in force shows when
// the edit ends (Enter, or the focus leaving). What it hands on is kept to its minimum and
// maximum.
class NumberField : public QLineEdit {
    Q_OBJECT

public:
    explicit NumberField(QWidget* parent = nullptr);

    void setRange(double minimum, double maximum);
    void setMinimum(double minimum);
    void setMaximum(double maximum);
    void setStep(double step);
    double step() const { return settings_.step; }
    // Values given by setValue show with at most this many decimals, trailing zeros
    // dropped, instead of exactly the step's precision.
    void setMaxDecimals(int decimals);

    // The value in force, shown with the step's precision unless the operator is typing,
    // in which case it shows once the edit ends. Raises no change notification.
    void setValue(double value);
    // The number the field holds, or nothing when its text is not a finite number.
    std::optional<double> value() const;
    // Shows the value last handed on instead of the value in force, also once the edit
    // ends, until the next edit or setValue: an entry that was refused stays in view beside
    // its error.
    void holdEntry();
    bool holdsEntry() const { return held_.has_value(); }

signals:
    // The operator changed the value, by typing or by dragging.
    void valueEdited(double value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString formatted(double value) const;
    void display(double value);
    void endEdit();

    NumberDragSettings settings_;
    std::optional<int> maxDecimals_;
    std::optional<NumberDrag> drag_;
    std::optional<double> inForce_;
    std::optional<double> lastEdited_;
    std::optional<double> held_;
    bool typing_ = false;
};

}  // namespace orvane::ui
