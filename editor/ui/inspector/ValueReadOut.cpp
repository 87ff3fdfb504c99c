/*
 * Shows a text while exposing a separate number to assistive technology. showValue() stores the
 * number and sends a change event; Qt obtains the accessible interface through a factory that the
 * first read-out installs. That interface keeps no copy and reads the figure and its limits from
 * the widget when asked.
 */
#include "editor/ui/inspector/ValueReadOut.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace orvane::ui::inspector {

namespace {

// A label's accessible text is its name only; this one also gives the figure as its value.
class ValueReadOutAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ValueReadOutAccessible(ValueReadOut* readOut) : QAccessibleWidget(readOut, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? readOut()->text() : QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast to the second base is needed before the conversion to void*, because that base
        // lies at a different address from the object's start.
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return readOut()->value(); }
    void setCurrentValue(const QVariant&) override {}  // a read-out is not set from outside
    QVariant maximumValue() const override { return readOut()->maximum(); }
    QVariant minimumValue() const override { return readOut()->minimum(); }
    QVariant minimumStepSize() const override { return 0; }

private:
    // The cast holds because the constructor accepts nothing but a ValueReadOut.
    ValueReadOut* readOut() const { return static_cast<ValueReadOut*>(widget()); }
};

// Asked first for the most derived class Qt knows, which for this class is QLabel.
QAccessibleInterface* readOutInterface(const QString& className, QObject* object) {
    if (className != QLatin1String("QLabel")) return nullptr;
    // Ordinary labels arrive here too. They fail the cast and get null, which lets Qt try its
    // other factories.
    if (auto* readOut = dynamic_cast<ValueReadOut*>(object)) return new ValueReadOutAccessible(readOut);
    return nullptr;
}

}  // namespace

ValueReadOut::ValueReadOut(double minimum, double maximum, QWidget* parent)
    : QLabel(parent), minimum_(minimum), maximum_(maximum), value_(minimum) {
    // A static local is initialised once, so the factory is installed once however many read-outs
    // are made.
    static const bool installed = [] {
        QAccessible::installFactory(readOutInterface);
        return true;
    }();
    (void)installed;
}

void ValueReadOut::showValue(double value, const QString& text) {
    if (this->text() != text) setText(text);
    // New wording for the same figure is shown but not announced. As value_ starts at the minimum,
    // a first call with the minimum announces nothing either.
    if (value == value_) return;
    // Stored before the event goes out, since a listener may ask for the current value at once.
    value_ = value;
    QAccessibleValueChangeEvent event(this, value);
    QAccessible::updateAccessibility(&event);
}

}  // namespace orvane::ui::inspector
