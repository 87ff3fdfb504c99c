/*
 * Stacks the inspector's sections under a heading with box tabs and shows those that suit the
 * selection. The sections edit the model directly; its notice of changed content or selection then
 * brings sync(), which refreshes the heading, the tabs and each section. The art and border
 * sections can be built later than the rest, so code that uses them first checks art_, which
 * stands for both.
 */
#include "editor/ui/inspector/Inspector.h"

#include "core/editor/BoxEdits.h"
#include "editor/ui/inspector/ArtSection.h"
#include "editor/ui/inspector/BorderSection.h"
#include "editor/ui/inspector/ScaleCropSection.h"
#include "editor/ui/inspector/SourceGroup.h"
#include "editor/ui/inspector/TransitionSection.h"
#include "editor/ui/WrapRowLayout.h"
#include "editor/widgets/Theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace orvane::ui::inspector {

Inspector::Inspector(presets::EditorModel& model, QWidget* parent, ArtAndBorder art) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("boxInspector"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(buildHeading());

    enabled_ = new QCheckBox(QStringLiteral("Enabled"), this);
    enabled_->setProperty("orvaneRole", "enabledBox");
    layout->addWidget(enabled_);
    connect(enabled_, &QCheckBox::clicked, this, [this](bool on) { presets::setBoxEnabled(model_, on); });

    source_ = new SourceGroup(model_, this);
    layout->addWidget(source_);
    transition_ = new TransitionSection(model_, this);
    layout->addWidget(transition_);
    scaleCrop_ = new ScaleCropSection(model_, this);
    layout->addWidget(scaleCrop_);
    // Has to follow the sections above, because buildArtAndBorder() ends in sync(), which uses
    // them all.
    if (art == ArtAndBorder::Now) buildArtAndBorder();

    // The argument is a set of flags, so one notice can report several changes; those that touch
    // neither content nor selection are ignored.
    subscription_ = model_.subscribe([this](unsigned changes) {
        if (changes & (presets::ContentChanged | presets::SelectionChanged)) sync();
    });
    sync();
}

// The callback holds this pointer, so it must not outlive the inspector.
Inspector::~Inspector() { model_.unsubscribe(subscription_); }

void Inspector::buildArtAndBorder() {
    // A second call does nothing, so callers need not know whether the sections exist.
    if (art_) return;
    art_ = new ArtSection(model_, this);
    layout()->addWidget(art_);
    border_ = new BorderSection(model_, this);
    layout()->addWidget(border_);
    // The sources may have arrived before the section was made; the copy kept by setSources()
    // fills it now.
    art_->setSources(sources_);
    sync();
}

QWidget* Inspector::buildHeading() {
    auto* row = new QWidget(this);
    // In the narrow column "No selection" and the tabs do not fit on one line: the tabs move
    // under the heading, still at the right, rather than run into it or out of the panel.
    auto* layout = new WrapRowLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    heading_ = makeSectionHeading({}, row);
    layout->addWidget(heading_);
    auto* tabRow = new QWidget(row);
    auto* tabs = new QHBoxLayout(tabRow);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(6);
    for (int i = 0; i < presets::kBoxCount; ++i) {
        // Boxes count from 0 in the model and from 1 on screen: index 0 is "Box 1".
        auto* tab = new QPushButton(QString::number(i + 1), tabRow);
        tab->setProperty("orvaneRole", "boxTab");
        tab->setAccessibleName(QStringLiteral("Box %1").arg(i + 1));
        tab->setMinimumWidth(28);
        connect(tab, &QPushButton::clicked, this, [this, i] {
            // Cleared before selectBox(), so whoever hears of the new selection no longer finds
            // the old hit set.
            model_.setLastHitSet(std::nullopt);
            model_.selectBox(i);
        });
        tabs->addWidget(tab);
        tabs_[std::size_t(i)] = tab;
    }
    layout->addTrailingWidget(tabRow);
    return row;
}

void Inspector::setSources(const std::vector<link::SourceEntry>& sources) {
    source_->setSources(sources);
    // Kept even when the art section exists, since buildArtAndBorder() reads this copy.
    sources_ = sources;
    if (art_) art_->setSources(sources);
}

void Inspector::sync() {
    const auto box = model_.selectedBox();
    heading_->setText(box ? QStringLiteral("Box %1").arg(*box + 1) : QStringLiteral("No selection"));
    for (int i = 0; i < presets::kBoxCount; ++i) {
        QPushButton* tab = tabs_[std::size_t(i)];
        const bool active = i == model_.activeTab();
        // Restyling is costly and sync() runs often, so only tabs whose state has changed go
        // through it.
        if (tab->property("active").toBool() == active) continue;
        tab->setProperty("active", active);
        tab->style()->unpolish(tab);  // the style sheet reads the property only when polished
        tab->style()->polish(tab);
    }
    // The test of box comes first, so the pose is read only with a selection. A disabled box keeps
    // its checkbox and transition in view, while source and scale and crop are hidden.
    const bool enabled = box && model_.state().poses[*box].enabled;
    enabled_->setVisible(box.has_value());
    enabled_->setChecked(enabled);
    source_->setVisible(enabled);
    transition_->setVisible(box.has_value());
    scaleCrop_->setVisible(enabled);
    // Hidden sections are refreshed too, so each is up to date when it appears.
    source_->sync();
    transition_->sync();
    scaleCrop_->sync();
    if (art_) {
        // Like everything under the heading, the art and border wait for a selected box.
        art_->setVisible(box.has_value());
        border_->setVisible(box.has_value());
        art_->sync();
        border_->sync();
    }
}

}  // namespace orvane::ui::inspector
