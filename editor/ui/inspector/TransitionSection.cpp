/*
 * Builds the controls that edit the selected box's transition and refreshes them from the model.
 * The constructor creates the controls and wires user edits to the preset functions, so nothing
 * here keeps its own copy of the values. sync() carries data the other way: it reads the state at
 * the selected box's index and passes it to the fields, labels, drop-downs, toggles and timeline.
 * The two build helpers fill in member pointers that sync() dereferences, so both must have run,
 * the flight one for each side, before the first sync().
 */
#include "editor/ui/inspector/TransitionSection.h"

#include "core/editor/TransitionEdits.h"
#include "editor/ui/inspector/ColumnPairs.h"
#include "editor/ui/inspector/InspectorToggle.h"
#include "editor/ui/inspector/TransitionTimeline.h"
#include "editor/ui/inspector/ValueReadOut.h"
#include "editor/widgets/NumberField.h"
#include "editor/widgets/Theme.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvane::ui::inspector {

namespace {

const QColor kSecondary(0x9d, 0xb1, 0xc0);

// Tabular figures give each digit the same width, so a label does not jitter while its time
// changes during a drag.
QLabel* timeLabel(Qt::Alignment alignment, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setProperty("orvaneRole", "timeLabel");
    useTabularFigures(label);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

}  // namespace

TransitionSection::TransitionSection(presets::EditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeSectionHeading(QStringLiteral("Transition"), this));
    layout->addSpacing(8);

    auto* pairs = new ColumnPairs(8, 8, this);
    // The field is returned for binding, while its frame comes back through the reference
    // parameter because addPair() needs both frames at once.
    const auto bounded = [pairs](const QString& text, const QString& name, QFrame*& group) {
        group = fieldGroup(pairs, false);
        NumberField* field = numberField(name, 0, 1, 0.01, group);
        // QLayout itself has no addLayout(), so the cast relies on fieldGroup() having given the
        // frame a box layout.
        static_cast<QBoxLayout*>(group->layout())->addLayout(labelledNumberRow(labelText(text, group), field));
        return field;
    };
    QFrame* startGroup;
    QFrame* endGroup;
    NumberField* start = bounded(QStringLiteral("Start"), QStringLiteral("Box transition start"), startGroup);
    NumberField* end = bounded(QStringLiteral("End"), QStringLiteral("Box transition end"), endGroup);
    pairs->addPair(startGroup, endGroup);
    // With no box selected the getters read index 0, so the per-box arrays need at least one
    // element whenever a getter runs.
    const auto selected = [this] { return model_.selectedBox().value_or(0); };
    numbers_.bind(
        start, [this, selected] { return model_.state().transitionStarts[selected()]; },
        [this](double v) { presets::setTransitionStart(model_, v); });
    numbers_.bind(
        end, [this, selected] { return model_.state().transitionEnds[selected()]; },
        [this](double v) { presets::setTransitionEnd(model_, v); });
    // An emptied field counts as 0.
    for (auto [field, set] : {std::pair{start, &presets::setTransitionStart}, std::pair{end, &presets::setTransitionEnd}})
        connect(field, &QLineEdit::textEdited, this, [this, set](const QString& text) {
            // Empty text does not parse as a number, so NumberField raises no valueEdited for it
            // and this handler has to write the 0. Text of spaces alone is treated the same way.
            if (text.trimmed().isEmpty()) set(model_, 0);
        });

    QFrame* durationGroup = fieldGroup(pairs, false);
    durationGroup->layout()->addWidget(labelText(QStringLiteral("Duration:"), durationGroup));
    // The limits are percentages, matching the first argument sync() passes to showValue(), and
    // are also what assistive technology is told as the minimum and maximum.
    duration_ = new ValueReadOut(0, 100, durationGroup);
    duration_->setProperty("orvaneRole", "readOut");
    duration_->setAccessibleName(QStringLiteral("Box transition duration percentage"));
    duration_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    durationGroup->layout()->addWidget(duration_);

    QFrame* easingGroup = fieldGroup(pairs);
    QLabel* easingLabel = labelText(QStringLiteral("Easing"), easingGroup);
    easing_ = new QComboBox(easingGroup);
    easing_->setAccessibleName(QStringLiteral("Box transition easing"));
    fillChoices(easing_, motion::kEasings);
    easingLabel->setBuddy(easing_);
    easingGroup->layout()->addWidget(easingLabel);
    easingGroup->layout()->addWidget(easing_);
    pairs->addPair(durationGroup, easingGroup, Qt::AlignTop);
    layout->addWidget(pairs);
    // activated fires for a user's choice and not when code changes the index, so showing a model
    // value in sync() does not write it back. The item's data, not its visible text, goes to the
    // model.
    connect(easing_, &QComboBox::activated, this, [this](int index) {
        presets::setTransitionEasing(model_, easing_->itemData(index).toString().toStdString());
    });

    timeline_ = new TransitionTimeline(model_, this);
    layout->addWidget(timeline_);
    layout->addSpacing(4);
    layout->addWidget(buildTimes());
    layout->addSpacing(8);

    auto* flights = new ColumnPairs(8, 8, this);
    // Made in reading order: the order made is the order read.
    QWidget* entry = buildFlight(true, flights);
    QWidget* exit = buildFlight(false, flights);
    // The two halves are built in separate statements because C++ leaves the evaluation order of
    // arguments open; built inside this call, Exit could be made before Entry.
    flights->addPair(entry, exit);
    layout->addWidget(flights);
}

// The left label is set to zero here and stays so, while sync() fills in the other two.
QWidget* TransitionSection::buildTimes() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    startTime_ = timeLabel(Qt::AlignLeft, row);
    startTime_->setText(QString::fromStdString(presets::millisecondsText(0)));
    times_ = timeLabel(Qt::AlignHCenter, row);
    endTime_ = timeLabel(Qt::AlignRight, row);
    layout->addWidget(startTime_);
    // The stretch gives the middle label all the spare width, which keeps the outer two at the
    // ends of the row.
    layout->addWidget(times_, 1);
    layout->addWidget(endTime_);
    return row;
}

// Builds one half and stores its drop-down and toggle in the members for that side. The handlers
// are connected per side because each calls a different preset function.
QWidget* TransitionSection::buildFlight(bool entry, QWidget* parent) {
    QFrame* group = fieldGroup(parent);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    QLabel* title = labelText(entry ? QStringLiteral("Entry") : QStringLiteral("Exit"), group);
    heading->addWidget(title, 1);
    auto* toggle = new InspectorToggle(entry ? Symbol::ArrowsOutward : Symbol::ArrowsInward, 12, kSecondary, group);
    toggle->setText(entry ? QStringLiteral("Scale up") : QStringLiteral("Scale down"));
    toggle->setLabel(entry ? QStringLiteral("Scale up from zero") : QStringLiteral("Scale down to zero"));
    heading->addWidget(toggle);
    static_cast<QBoxLayout*>(group->layout())->addLayout(heading);

    auto* choices = new QComboBox(group);
    choices->setAccessibleName(entry ? QStringLiteral("Entry") : QStringLiteral("Exit"));
    fillChoices(choices, motion::kBehaviours);
    title->setBuddy(choices);
    group->layout()->addWidget(choices);

    if (entry) {
        entry_ = choices;
        scaleUp_ = toggle;
        // The handler passes no on or off value; what the button shows is set from the model's
        // flag in sync().
        connect(toggle, &QToolButton::clicked, this, [this] { presets::toggleEntryScaleFromZero(model_); });
        connect(choices, &QComboBox::activated, this, [this](int index) {
            presets::setEntryBehavior(model_, entry_->itemData(index).toString().toStdString());
        });
    } else {
        exit_ = choices;
        scaleDown_ = toggle;
        connect(toggle, &QToolButton::clicked, this, [this] { presets::toggleExitScaleToZero(model_); });
        connect(choices, &QComboBox::activated, this, [this](int index) {
            presets::setExitBehavior(model_, exit_->itemData(index).toString().toStdString());
        });
    }
    return group;
}

void TransitionSection::sync() {
    const auto box = model_.selectedBox();
    // Without a selection there is no index to read, so the controls keep what they last showed.
    if (!box) return;
    const presets::EditorState& s = model_.state();
    const int i = *box;
    numbers_.show();
    // The number and its wording are passed separately: the label shows the text, while assistive
    // technology gets the percentage.
    duration_->showValue(presets::transitionDurationPercent(s.transitionStarts[i], s.transitionEnds[i]),
                         qtext(presets::transitionDurationText(s.transitionStarts[i], s.transitionEnds[i])));
    showText(times_, qtext(presets::transitionTimesText(s.transitionStarts[i], s.transitionEnds[i], s.transitionDurationMs)));
    showText(endTime_, qtext(presets::millisecondsText(s.transitionDurationMs)));
    showChoice(easing_, qtext(s.transitionEasings[i]));
    showChoice(entry_, qtext(s.entryBehaviors[i]));
    showChoice(exit_, qtext(s.exitBehaviors[i]));
    scaleUp_->setOn(s.entryScaleFromZero[i]);
    scaleDown_->setOn(s.exitScaleToZero[i]);
    // The timeline looks up the selection and state itself, so it needs no values from here.
    timeline_->sync();
}

}  // namespace orvane::ui::inspector
