/*
 * Builds the controls for the preset's border and keeps them in step with the model. The
 * constructor makes each control once and wires it so that a user's change goes to the model,
 * through border_ or setBorderCarried(). sync() is the way back: it reads the border and writes it
 * into the controls. The number fields are bound to numbers_ as they are made, so one call there
 * refreshes them together. Nothing here listens to the model, so the owner has to call sync()
 * after a change.
 */
#include "editor/ui/inspector/BorderSection.h"

#include "core/editor/LookColour.h"
#include "editor/ui/inspector/ColourSwatch.h"
#include "editor/ui/inspector/ColumnPairs.h"
#include "editor/widgets/Theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvane::ui::inspector {

using geometry::BorderBevel;
using geometry::SuperSourceBorder;
using presets::kBorderWidthScale;
using presets::kCircleScale;
using presets::kColourScale;
using presets::kLightAltitudeScale;
using presets::kPercentScale;

BorderSection::BorderSection(presets::EditorModel& model, QWidget* parent)
    : QWidget(parent), border_(model, &geometry::SuperSourceLook::border) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(makeSectionHeading(QStringLiteral("Border"), this), 1);
    carried_ = new QCheckBox(QStringLiteral("Set on recall"), this);
    describe(carried_, QStringLiteral("Set border on recall"),
             QStringLiteral("On: recalling the preset sets this border. Off: the switcher's border stays as it is"));
    heading->addWidget(carried_);
    layout->addLayout(heading);
    // clicked comes from the user's own action, not from setChecked(), so sync() can set the box
    // without starting another edit.
    connect(carried_, &QCheckBox::clicked, this, [this](bool on) { presets::setBorderCarried(border_.model(), on); });

    // Everything below the heading lives in body_, so sync() can hide it with one call while the
    // checkbox that brings it back stays in view.
    body_ = new QWidget(this);
    auto* body = new QVBoxLayout(body_);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(8);
    layout->addWidget(body_);

    enabled_ = border_.checkBox(&SuperSourceBorder::enabled, QStringLiteral("Enabled"), QStringLiteral("Border enabled"),
                                QStringLiteral("Draws the border round every enabled box"), body_);
    body->addWidget(enabled_);

    // Makes a number in a group of its own, for use as one cell of a pair. The row helper further
    // down adds to a group that already holds other controls.
    const auto number = [this](int SuperSourceBorder::*value, presets::LookScale scale, double step, const QString& label,
                               const QString& name, const QString& tip) {
        return border_.numberGroup(numbers_, value, scale, step, label, name, tip, body_);
    };
    // The widgets arrive as children of body_, and addPair() makes them children of the new
    // ColumnPairs, which stacks them when the inspector is too narrow for two columns.
    const auto pair = [this, body](QWidget* left, QWidget* right) {
        auto* pairs = new ColumnPairs(8, 8, body_);
        pairs->addPair(left, right);
        body->addWidget(pairs);
    };
    // The model keeps these values as whole numbers, and the scale passed with each member
    // converts between them and the number shown. Member and scale therefore have to match; the
    // wrong scale would show and store wrong values.
    pair(number(&SuperSourceBorder::outerWidth, kBorderWidthScale, 0.01, QStringLiteral("Outer width"),
                QStringLiteral("Border outer width"), QStringLiteral("Width outside the box, 0.00 to 16.00")),
         number(&SuperSourceBorder::innerWidth, kBorderWidthScale, 0.01, QStringLiteral("Inner width"),
                QStringLiteral("Border inner width"), QStringLiteral("Width inside the box, 0.00 to 16.00")));
    pair(number(&SuperSourceBorder::outerSoftness, kPercentScale, 1, QStringLiteral("Outer soft"),
                QStringLiteral("Border outer softness"), QStringLiteral("Softness of the outer edge, 0 to 100 %")),
         number(&SuperSourceBorder::innerSoftness, kPercentScale, 1, QStringLiteral("Inner soft"),
                QStringLiteral("Border inner softness"), QStringLiteral("Softness of the inner edge, 0 to 100 %")));

    const auto row = [this](QFrame* group, int SuperSourceBorder::*value, presets::LookScale scale, double step,
                            const QString& label, const QString& name, const QString& tip) {
        border_.numberRow(numbers_, value, scale, step, label, name, tip, group);
    };

    QFrame* bevelGroup = fieldGroup(body_);
    auto* bevelRow = new QHBoxLayout;
    bevelRow->setSpacing(6);
    QLabel* bevelLabel = labelText(QStringLiteral("Bevel"), bevelGroup);
    bevel_ = new QComboBox(bevelGroup);
    describe(bevel_, QStringLiteral("Border bevel"), QStringLiteral("Where the border's bevel lies"));
    // Each item carries its enum value as data, so the order of the list is free to differ from
    // the order of the enum.
    for (auto [text, bevel] : {std::pair{QStringLiteral("None"), BorderBevel::None},
                               std::pair{QStringLiteral("In/Out"), BorderBevel::InOut},
                               std::pair{QStringLiteral("In"), BorderBevel::In},
                               std::pair{QStringLiteral("Out"), BorderBevel::Out}})
        bevel_->addItem(text, int(bevel));
    bevelLabel->setBuddy(bevel_);
    bevelRow->addWidget(bevelLabel, 1);
    bevelRow->addWidget(bevel_);
    // QLayout itself has no addLayout(), hence the cast. It relies on fieldGroup() giving the
    // group a box layout.
    static_cast<QBoxLayout*>(bevelGroup->layout())->addLayout(bevelRow);
    // activated reports a choice made by the user, not an index set from code, so showing the
    // model's bevel does not write it back. The handler reads the item's data rather than its
    // index and changes the bevel alone, leaving the border's other values as they are.
    connect(bevel_, &QComboBox::activated, this, [this](int index) {
        const auto bevel = static_cast<BorderBevel>(bevel_->itemData(index).toInt());
        border_.edit([bevel](SuperSourceBorder& b) { b.bevel = bevel; });
    });
    row(bevelGroup, &SuperSourceBorder::bevelSoftness, kPercentScale, 1, QStringLiteral("Softness"),
        QStringLiteral("Border bevel softness"), QStringLiteral("Softness of the bevel, 0 to 100 %"));
    row(bevelGroup, &SuperSourceBorder::bevelPosition, kPercentScale, 1, QStringLiteral("Position"),
        QStringLiteral("Border bevel position"), QStringLiteral("Where the bevel sits across the border, 0 to 100 %"));

    QFrame* lightGroup = fieldGroup(body_);
    lightGroup->layout()->addWidget(labelText(QStringLiteral("Light source"), lightGroup));
    row(lightGroup, &SuperSourceBorder::lightDirection, kCircleScale, 0.1, QStringLiteral("Direction"),
        QStringLiteral("Border light source direction"),
        QStringLiteral("Direction the bevel's light comes from, 0.0 to 359.9°"));
    row(lightGroup, &SuperSourceBorder::lightAltitude, kLightAltitudeScale, 1, QStringLiteral("Altitude"),
        QStringLiteral("Border light source altitude"), QStringLiteral("Height of the bevel's light, 10 to 100"));
    // The stretch takes up spare height when the bevel group beside this one is taller, so the
    // rows stay together at the top.
    static_cast<QBoxLayout*>(lightGroup->layout())->addStretch(1);
    pair(bevelGroup, lightGroup);

    QFrame* colourGroup = fieldGroup(body_);
    auto* colourHeading = new QHBoxLayout;
    colourHeading->setSpacing(6);
    colourHeading->addWidget(labelText(QStringLiteral("Colour"), colourGroup), 1);
    // The name is fixed here, while the description that speaks the colour's values is renewed by
    // sync().
    swatch_ = new ColourSwatch(colourGroup);
    swatch_->setAccessibleName(QStringLiteral("Border colour"));
    colourHeading->addWidget(swatch_);
    static_cast<QBoxLayout*>(colourGroup->layout())->addLayout(colourHeading);
    row(colourGroup, &SuperSourceBorder::hue, kCircleScale, 0.1, QStringLiteral("Hue"), QStringLiteral("Border hue"),
        QStringLiteral("The colour's hue, 0.0 to 359.9°"));
    row(colourGroup, &SuperSourceBorder::saturation, kColourScale, 0.1, QStringLiteral("Saturation"),
        QStringLiteral("Border saturation"), QStringLiteral("The colour's saturation, 0.0 to 100.0 %"));
    row(colourGroup, &SuperSourceBorder::luma, kColourScale, 0.1, QStringLiteral("Luma"), QStringLiteral("Border luma"),
        QStringLiteral("The colour's brightness, 0.0 to 100.0 %"));
    body->addWidget(colourGroup);
    // No control has been given its value so far. This has to come last, since sync() uses every
    // control made above.
    sync();
}

// Shows the model's border in the controls. held() is empty when the preset does not set the
// border, while shown() gives a border to display in either case, so the hidden controls are
// filled too.
void BorderSection::sync() {
    const bool carried = border_.held().has_value();
    const SuperSourceBorder border = border_.shown();
    carried_->setChecked(carried);
    body_->setVisible(carried);
    enabled_->setChecked(border.enabled);
    showChoice(bevel_, int(border.bevel));
    // The swatch needs red, green and blue, while the border holds hue, saturation and luma, so
    // the colour is worked out anew at each sync.
    const presets::Rgb rgb = presets::borderRgb(border);
    // Each arg() fills the lowest numbered marker left, so the calls have to follow the order hue,
    // saturation, luma. The percent signs without a digit after them stay as text. One decimal is
    // written even for whole values: 12 reads as 12.0.
    swatch_->setColour(QColor(rgb.red, rgb.green, rgb.blue),
                       QStringLiteral("Border colour: hue %1°, saturation %2 %, luma %3 %")
                           .arg(presets::shownLookValue(border.hue, kCircleScale), 0, 'f', 1)
                           .arg(presets::shownLookValue(border.saturation, kColourScale), 0, 'f', 1)
                           .arg(presets::shownLookValue(border.luma, kColourScale), 0, 'f', 1));
    numbers_.show();
}

}  // namespace orvane::ui::inspector
