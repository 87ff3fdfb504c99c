/*
 * Shows and edits the selected box's source and its hide-cut setting. User actions go to the model
 * as edits, and sync reads the box's state back into both controls. The list of inputs comes
 * separately through setSources and is kept, because the choices are worked out again at each sync
 * from that list and the box's current source.
 */
#include "editor/ui/inspector/SourceGroup.h"

#include "core/editor/BoxEdits.h"
#include "core/editor/TransitionEdits.h"
#include "editor/ui/inspector/InspectorParts.h"
#include "editor/ui/inspector/InspectorToggle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvane::ui::inspector {

SourceGroup::SourceGroup(presets::EditorModel& model, QWidget* parent) : QFrame(parent), model_(model) {
    setProperty("orvaneRole", "fieldGroup");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    auto* title = labelText(QStringLiteral("Source"), this);
    heading->addWidget(title, 1);
    hideCut_ = new InspectorToggle(Symbol::ArrowsLeftRight, 12, QColor(0x9d, 0xb1, 0xc0), this);
    hideCut_->setText(QStringLiteral("Hide cut"));
    hideCut_->setLabel(QStringLiteral("Hide cut"));
    heading->addWidget(hideCut_);
    layout->addLayout(heading);

    sourceBox_ = new QComboBox(this);
    sourceBox_->setAccessibleName(QStringLiteral("Source"));
    title->setBuddy(sourceBox_);
    layout->addWidget(sourceBox_);

    connect(hideCut_, &QToolButton::clicked, this, [this] { presets::toggleHideCut(model_); });
    // activated comes only from a user's pick, so the refilling done in sync does not return as an
    // edit. The item's data is the source id to store.
    connect(sourceBox_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) presets::setBoxSource(model_, sourceBox_->itemData(index).toInt());
    });
}

void SourceGroup::setSources(const std::vector<link::SourceEntry>& sources) {
    if (sources == sources_) return;
    sources_ = sources;
    // Shows the new list without waiting for a model change. With no box selected nothing is
    // drawn, but the stored list serves the next sync.
    sync();
}

void SourceGroup::sync() {
    const auto box = model_.selectedBox();
    if (!box) return;
    const presets::EditorState& state = model_.state();
    const int source = state.poses[*box].source;
    showSourceChoices(sourceBox_, link::sourceChoices(sources_, link::SourceUse::Box, source), source,
                      QStringLiteral("The switcher does not allow this source inside a SuperSource box: a recall "
                                     "refuses it"));
    // The toggle is on only for this one transition value; any other turns it off.
    hideCut_->setOn(state.sourceTransitions[*box] == motion::kHideCut);
}

}  // namespace orvane::ui::inspector
