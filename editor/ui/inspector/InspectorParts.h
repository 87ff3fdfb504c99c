#pragma once

// Building blocks the inspector's sections share: the field-group frame, labels, number
// fields tied to model values, drop-downs of stored values.

#include "core/motion/MotionSettings.h"
#include "editor/link/SwitcherSources.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <span>
#include <string>
#include <vector>

class QBoxLayout;
class QComboBox;
class QFrame;
class QLabel;
class QWidget;

namespace orvane::ui {

class NumberField;

namespace inspector {

// A frame in the field-group look with a layout of its own (margin and gap 6).
QFrame* fieldGroup(QWidget* parent, bool vertical = true);
QLabel* labelText(const QString& text, QWidget* parent);
NumberField* numberField(const QString& accessibleName, double minimum, double maximum, double step,
                         QWidget* parent);
// The name assistive technology reads and the tooltip, which every control carries.
void describe(QWidget* control, const QString& accessibleName, const QString& toolTip);
// A label row: its text on the left, the number field on the right, gap 6.
QBoxLayout* labelledNumberRow(QLabel* label, NumberField* field);

// Number fields tied to model values: an edit goes to its write, and show() gives every
// field its model value (a field being typed into shows it once the edit ends).
class NumberBindings {
public:
    void bind(NumberField* field, std::function<double()> read, std::function<void(double)> write);
    void show() const;

private:
    struct Binding {
        NumberField* field;
        std::function<double()> read;
    };
    std::vector<Binding> bindings_;
};

// A drop-down listing the shown texts, each carrying its stored value.
void fillChoices(QComboBox* box, std::span<const motion::MotionChoice> choices);
// Makes the entry holding value current; none when no entry holds it.
void showChoice(QComboBox* box, const QVariant& value);

// A source drop-down holding choices (refilled only when they changed), with the entry of
// current made current. A refused entry is drawn in the warning red with refusedNote as
// its tooltip.
void showSourceChoices(QComboBox* box, const std::vector<link::SourceChoice>& choices, int current,
                       const QString& refusedNote);

// Digits of equal width, so a figure that changes does not make its line jitter.
void useTabularFigures(QWidget* widget);

// Sets a label's text only when it differs, so an unchanged read-out is not laid out again.
void showText(QLabel* label, const QString& text);
QString qtext(std::string_view text);

}  // namespace inspector
}  // namespace orvane::ui
