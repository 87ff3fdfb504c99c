/*
 * Shared makers and updaters for the inspector's sections. The makers build framed groups, labels
 * and number fields; the updaters bring drop-downs, labels and bound fields in line with model
 * values, and those for drop-downs and labels first compare so that an unchanged widget is left
 * alone. NumberBindings joins the two sides: bind sends edits out through write, show pulls values
 * in through read.
 */
#include "editor/ui/inspector/InspectorParts.h"

#include "editor/widgets/NumberField.h"

#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvane::ui::inspector {

QFrame* fieldGroup(QWidget* parent, bool vertical) {
    auto* group = new QFrame(parent);
    group->setProperty("orvaneRole", "fieldGroup");
    // The cast gives both branches one type, as the two layout pointers do not convert to each
    // other.
    QBoxLayout* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(group)) : new QHBoxLayout(group);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    return group;
}

QLabel* labelText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("orvaneRole", "label");
    return label;
}

NumberField* numberField(const QString& accessibleName, double minimum, double maximum, double step,
                         QWidget* parent) {
    auto* field = new NumberField(parent);
    field->setAccessibleName(accessibleName);
    field->setRange(minimum, maximum);
    field->setStep(step);
    return field;
}

void describe(QWidget* control, const QString& accessibleName, const QString& toolTip) {
    control->setAccessibleName(accessibleName);
    control->setToolTip(toolTip);
}

QBoxLayout* labelledNumberRow(QLabel* label, NumberField* field) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The label's stretch of 1 takes the spare width and pushes the field to the right edge.
    row->addWidget(label, 1);
    row->addWidget(field, 0, Qt::AlignRight);
    label->setBuddy(field);
    return row;
}

void NumberBindings::bind(NumberField* field, std::function<double()> read, std::function<void(double)> write) {
    // With the field as context the connection ends when the field dies. The binding below keeps a
    // plain pointer, so show() must not run after that.
    QObject::connect(field, &NumberField::valueEdited, field, std::move(write));
    bindings_.push_back({field, std::move(read)});
}

void NumberBindings::show() const {
    for (const Binding& b : bindings_) b.field->setValue(b.read());
}

void fillChoices(QComboBox* box, std::span<const motion::MotionChoice> choices) {
    for (const motion::MotionChoice& c : choices) box->addItem(qtext(c.shown), qtext(c.value));
}

void showChoice(QComboBox* box, const QVariant& value) {
    // findData gives -1 for a value no entry holds, and setting index -1 leaves the box with no
    // current entry.
    const int index = box->findData(value);
    if (box->currentIndex() != index) box->setCurrentIndex(index);
}

void showSourceChoices(QComboBox* box, const std::vector<link::SourceChoice>& choices, int current,
                       const QString& refusedNote) {
    // Compares the count first, then id and text entry by entry, stopping at the first difference;
    // the count check keeps the index into choices in range.
    bool same = box->count() == int(choices.size());
    for (int i = 0; same && i < box->count(); ++i) {
        const link::SourceChoice& c = choices[std::size_t(i)];
        same = box->itemData(i).toInt() == c.id && box->itemText(i) == c.text;
    }
    if (!same) {
        box->clear();
        for (const link::SourceChoice& c : choices) {
            box->addItem(c.text, c.id);
            if (!c.refused) continue;
            // The entry just added is the last one, so its index is count() - 1.
            box->setItemData(box->count() - 1, refusedNote, Qt::ToolTipRole);
            box->setItemData(box->count() - 1, QColor(0xef, 0x73, 0x73), Qt::ForegroundRole);
        }
    }
    // Needed on both paths: a refill loses the current entry, and an unchanged list can still have
    // a new current source.
    showChoice(box, current);
}

void useTabularFigures(QWidget* widget) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    QFont font = widget->font();
    // "tnum" is the OpenType feature for tabular figures. font() gives a copy, so the change
    // counts only once it is set back.
    font.setFeature("tnum", 1);
    widget->setFont(font);
#else
    // No font features before Qt 6.7; the fallback sans-serif there (DejaVu Sans) already
    // draws every digit at one width.
    (void)widget;
#endif
}

void showText(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

// Passes the length along, as a string_view need not end in a null character.
QString qtext(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace orvane::ui::inspector
