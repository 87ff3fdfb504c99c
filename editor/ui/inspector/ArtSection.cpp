/*
 * Builds the inspector's art controls and moves values between them and the art of the model's
 * look. Edits go out through art_, and sync copies the whole art back into the controls; it runs
 * at the end of construction and when the source list changes. The art is optional: the check box
 * in the heading decides whether there is one, and the other controls sit in body_, visible only
 * while there is. setSources supplies the list that the fill and key drop-downs are built from.
 */
#include "editor/ui/inspector/ArtSection.h"

#include "editor/ui/inspector/ColumnPairs.h"
#include "editor/widgets/Theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <tuple>

namespace orvane::ui::inspector {

using geometry::ArtOption;
using geometry::SuperSourceArt;

// The pointer to member given to art_ picks the art out of the look, so the edits made through it
// work on a SuperSourceArt.
ArtSection::ArtSection(presets::EditorModel& model, QWidget* parent)
    : QWidget(parent), art_(model, &geometry::SuperSourceLook::art) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(makeSectionHeading(QStringLiteral("Art"), this), 1);
    carried_ = new QCheckBox(QStringLiteral("Set on recall"), this);
    describe(carried_, QStringLiteral("Set art on recall"),
             QStringLiteral("On: recalling the preset sets this art. Off: the switcher's art stays as it is"));
    heading->addWidget(carried_);
    layout->addLayout(heading);
    // clicked is used here, and activated on the drop-downs, because neither fires when code sets
    // a value; sync can fill them without causing an edit.
    connect(carried_, &QCheckBox::clicked, this, [this](bool on) { presets::setArtCarried(art_.model(), on); });

    body_ = new QWidget(this);
    auto* body = new QVBoxLayout(body_);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(8);
    layout->addWidget(body_);

    auto* sources = new ColumnPairs(8, 8, body_);
    QFrame* fillGroup = fieldGroup(sources);
    fill_ = sourceChoice(QStringLiteral("Art fill source"), QStringLiteral("The source the art shows"),
                         &SuperSourceArt::fillSource, fillGroup);
    QFrame* keyGroup = fieldGroup(sources);
    key_ = sourceChoice(QStringLiteral("Art key source"),
                        QStringLiteral("The source that cuts the art's key when it is in front"),
                        &SuperSourceArt::keySource, keyGroup);
    for (auto [group, box, text] : {std::tuple{fillGroup, fill_, QStringLiteral("Fill")},
                                    std::tuple{keyGroup, key_, QStringLiteral("Key")}}) {
        QLabel* label = labelText(text, group);
        label->setBuddy(box);
        group->layout()->addWidget(label);
        group->layout()->addWidget(box);
    }
    sources->addPair(fillGroup, keyGroup);
    body->addWidget(sources);

    QFrame* keying = fieldGroup(body_);
    option_ = new QComboBox(keying);
    describe(option_, QStringLiteral("Art placement"),
             QStringLiteral("Background: the art fills behind the boxes. Foreground: the art is keyed in front of them"));
    // The enum value rides along as item data and the handler reads the option from there, so the
    // order of the entries does not matter.
    option_->addItem(QStringLiteral("Background"), int(ArtOption::Background));
    option_->addItem(QStringLiteral("Foreground"), int(ArtOption::Foreground));
    connect(option_, &QComboBox::activated, this, [this](int index) {
        const auto option = static_cast<ArtOption>(option_->itemData(index).toInt());
        art_.edit([option](SuperSourceArt& a) { a.option = option; });
    });
    // A drop-down is named to assistive technology by its label.
    QLabel* placement = labelText(QStringLiteral("Placement"), keying);
    placement->setBuddy(option_);
    keying->layout()->addWidget(placement);
    keying->layout()->addWidget(option_);
    preMultiplied_ = art_.checkBox(&SuperSourceArt::preMultiplied, QStringLiteral("Pre-multiplied"),
                                   QStringLiteral("Art key pre-multiplied"),
                                   QStringLiteral("The fill is already multiplied by its key; clip and gain are not used"),
                                   keying);
    invert_ = art_.checkBox(&SuperSourceArt::invertKey, QStringLiteral("Invert key"), QStringLiteral("Invert art key"),
                            QStringLiteral("Inverts the art's key"), keying);
    keying->layout()->addWidget(preMultiplied_);
    keying->layout()->addWidget(invert_);
    body->addWidget(keying);

    auto* levels = new ColumnPairs(8, 8, body_);
    // Clip and gain share one container, kept as a member so that sync can hide both together.
    levels_ = levels;
    QFrame* clip = art_.numberGroup(numbers_, &SuperSourceArt::clip, presets::kClipGainScale, 0.1, QStringLiteral("Clip"),
                             QStringLiteral("Art clip value"), QStringLiteral("The key's clip level, 0.0 to 100.0 %"), levels);
    QFrame* gain = art_.numberGroup(numbers_, &SuperSourceArt::gain, presets::kClipGainScale, 0.1, QStringLiteral("Gain"),
                             QStringLiteral("Art gain value"), QStringLiteral("The key's gain, 0.0 to 100.0 %"), levels);
    levels->addPair(clip, gain);
    body->addWidget(levels);
    sync();
}

// Fill and key share this code; the pointer to member says which of the two a pick is written to.
// The box starts empty and sync fills it.
QComboBox* ArtSection::sourceChoice(const QString& accessibleName, const QString& toolTip,
                                    int SuperSourceArt::*value, QWidget* parent) {
    auto* box = new QComboBox(parent);
    describe(box, accessibleName, toolTip);
    connect(box, &QComboBox::activated, this, [this, box, value](int index) {
        if (index < 0) return;
        const int source = box->itemData(index).toInt();
        art_.edit([&](SuperSourceArt& a) { a.*value = source; });
    });
    return box;
}

void ArtSection::setSources(const std::vector<link::SourceEntry>& sources) {
    // An unchanged list returns early, which spares the drop-downs a refill.
    if (sources == sources_) return;
    sources_ = sources;
    sync();
}

void ArtSection::sync() {
    // held is empty when no art is carried, yet shown still returns a full SuperSourceArt, so the
    // hidden controls can be filled in either case.
    const bool carried = art_.held().has_value();
    const SuperSourceArt art = art_.shown();
    carried_->setChecked(carried);
    body_->setVisible(carried);
    const QString refused = QStringLiteral("The switcher does not allow this source as SuperSource art: a recall refuses it");
    showSourceChoices(fill_, link::sourceChoices(sources_, link::SourceUse::Art, art.fillSource), art.fillSource, refused);
    showSourceChoices(key_, link::sourceChoices(sources_, link::SourceUse::Art, art.keySource), art.keySource, refused);
    showChoice(option_, int(art.option));
    preMultiplied_->setChecked(art.preMultiplied);
    invert_->setChecked(art.invertKey);
    // Only the fields are hidden for pre-multiplied art; the stored clip and gain are left alone
    // here.
    levels_->setVisible(!art.preMultiplied);
    numbers_.show();
}

}  // namespace orvane::ui::inspector
