/*
 * Builds the size and aspect groups once, then keeps them and a per-box crop editor in step with
 * the model. Controls write straight to the model through its edit functions; sync carries the
 * values back, through numbers_ for the number fields and directly for the slider, shortcuts and
 * link toggle. The crop editor is made in sync rather than in the constructor, and made anew
 * whenever the selection changes.
 */
#include "editor/ui/inspector/ScaleCropSection.h"

#include "core/editor/BoxEdits.h"
#include "core/editor/CropEdits.h"
#include "editor/ui/inspector/ColumnPairs.h"
#include "editor/ui/inspector/CropEditor.h"
#include "editor/ui/inspector/InspectorToggle.h"
#include "editor/ui/inspector/StepSlider.h"
#include "editor/widgets/NumberField.h"
#include "editor/widgets/Theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace orvane::ui::inspector {

namespace {

// A shortcut button's caption and the two aspect terms it sets; sync compares the same terms to
// decide which button is checked.
struct Shortcut {
    const char* text;
    double width;
    double height;
};
constexpr std::array<Shortcut, 3> kShortcuts{{{"16:9", 16, 9}, {"4:3", 4, 3}, {"1:1", 1, 1}}};
// Stands for no upper limit on an aspect term.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

ScaleCropSection::ScaleCropSection(presets::EditorModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(makeSectionHeading(QStringLiteral("Scale & Crop"), this));
    auto* groups = new ColumnPairs(12, 12, this);
    // Made in reading order: the order made is the order read.
    QWidget* size = buildSize(groups);
    QWidget* aspect = buildAspect(groups);
    groups->addPair(size, aspect);
    layout->addWidget(groups);
    // An empty place at the bottom, filled by replaceCropEditor at the first sync with a box
    // selected.
    cropSlot_ = new QVBoxLayout;
    cropSlot_->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(cropSlot_);
}

QWidget* ScaleCropSection::buildSize(QWidget* parent) {
    QFrame* group = fieldGroup(parent);
    NumberField* field = numberField(QStringLiteral("Size value"), geometry::kSizeMin, geometry::kSizeMax, 1, group);
    auto* layout = static_cast<QBoxLayout*>(group->layout());
    layout->addLayout(labelledNumberRow(labelText(QStringLiteral("Size"), group), field));
    // Field and slider are two views of one value: both write through setBoxSize, and sync shows
    // the result in both.
    numbers_.bind(
        field, [this] { return double(model_.workingPose().size); },
        [this](double v) { presets::setBoxSize(model_, v); });
    sizeSlider_ = new StepSlider(model_, group);
    sizeSlider_->setAccessibleName(QStringLiteral("Size"));
    sizeSlider_->setRange(geometry::kSizeMin, geometry::kSizeMax);
    sizeSlider_->setSingleStep(1);
    layout->addWidget(sizeSlider_);
    // valueChanged also fires when code moves the slider. Connecting after setRange keeps a value
    // pushed into range there from becoming an edit, and showValue blocks the signal during sync
    // for the same reason.
    connect(sizeSlider_, &QSlider::valueChanged, this, [this](int v) { presets::setBoxSize(model_, v); });
    layout->addStretch(1);
    return group;
}

QWidget* ScaleCropSection::buildAspect(QWidget* parent) {
    QFrame* group = fieldGroup(parent);
    auto* layout = static_cast<QBoxLayout*>(group->layout());
    layout->setSpacing(5);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(7);
    QLabel* title = labelText(QStringLiteral("Aspect"), group);
    title->setMinimumHeight(14);
    heading->addWidget(title, 1);
    for (std::size_t i = 0; i < kShortcuts.size(); ++i) {
        const Shortcut s = kShortcuts[i];
        auto* button = new QPushButton(QString::fromLatin1(s.text), group);
        button->setProperty("orvaneRole", "aspectShortcut");
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        // The click flips the button's own check mark as well; the next sync sets it again from
        // the model's terms. The shortcut is captured by value, since s ends with each pass of the
        // loop.
        connect(button, &QPushButton::clicked, this,
                [this, s] { presets::setCropAspect(model_, s.width, s.height); });
        heading->addWidget(button);
        shortcuts_[i] = button;
    }
    layout->addLayout(heading);

    auto* terms = new QHBoxLayout;
    terms->setSpacing(5);
    const auto term = [this, group](const QString& name) {
        // The minimum of 0.01 keeps a term above zero, so the ratio of the two is always defined.
        NumberField* field = numberField(name, 0.01, kInfinity, 1, group);
        field->setObjectName(QStringLiteral("aspectTerm"));
        field->setMaxDecimals(2);  // a term that follows the crop is written to two decimals
        field->setAlignment(Qt::AlignCenter);
        field->setMinimumWidth(0);
        field->setMaximumWidth(QWIDGETSIZE_MAX);
        return field;
    };
    NumberField* width = term(QStringLiteral("Crop aspect width"));
    NumberField* height = term(QStringLiteral("Crop aspect height"));
    // Looks the box up at each read, because these fields serve whichever box is selected. Index 0
    // only keeps the array access valid when there is none; sync does not show the fields then.
    const auto selected = [this] { return model_.selectedBox().value_or(0); };
    numbers_.bind(
        width, [this, selected] { return model_.state().cropAspectWidths[selected()]; },
        [this](double v) { presets::setCropAspectWidth(model_, v); });
    numbers_.bind(
        height, [this, selected] { return model_.state().cropAspectHeights[selected()]; },
        [this](double v) { presets::setCropAspectHeight(model_, v); });
    link_ = new InspectorToggle(Symbol::Link, 13, QColor(0x71, 0x85, 0x96), group);
    link_->setFixedSize(18, 18);
    link_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(link_, &QToolButton::clicked, this, [this] { presets::toggleCropAspectLock(model_); });
    terms->addWidget(width, 1);
    terms->addWidget(link_);
    terms->addWidget(height, 1);
    layout->addLayout(terms);
    return group;
}

// Swaps in a crop editor for the selected box and records which box it was made for, which sync
// checks to see whether it still fits.
void ScaleCropSection::replaceCropEditor() {
    if (cropEditor_) {
        // Out of the layout and the accessibility tree at once; deleted once its events are done.
        cropEditor_->hide();
        cropEditor_->setParent(nullptr);
        cropEditor_->deleteLater();
    }
    cropEditor_ = new CropEditor(model_, this);
    cropSlot_->addWidget(cropEditor_);
    cropEditor_->show();  // a child added to a shown parent stays hidden until shown
    cropEditorBox_ = model_.selectedBox();
}

// Brings the section in line with the model. Without a selected box it returns before anything is
// indexed by box, and the controls keep what they last showed.
void ScaleCropSection::sync() {
    const auto box = model_.selectedBox();
    if (!box) {
        cropEditorBox_.reset();  // the next selection is a new one, even of the same box
        return;
    }
    // Going from box 0 to box 2 replaces the editor; a further change to box 2 keeps it, so its
    // state lives through edits. It comes before the last line, which needs an editor to sync.
    if (!cropEditor_ || cropEditorBox_ != box) replaceCropEditor();
    const presets::EditorState& s = model_.state();
    numbers_.show();
    sizeSlider_->showValue(model_.workingPose().size);
    const bool linked = s.cropAspectLinked[*box];
    // A shortcut is checked only while the terms are linked and equal its own: linked 16 and 9
    // check "16:9", while 32 and 18, or unlinked 16 and 9, check none.
    for (std::size_t i = 0; i < kShortcuts.size(); ++i)
        shortcuts_[i]->setChecked(linked && s.cropAspectWidths[*box] == kShortcuts[i].width &&
                                  s.cropAspectHeights[*box] == kShortcuts[i].height);
    link_->setOn(linked);
    link_->setLabel(linked ? QStringLiteral("Unlock crop aspect ratio") : QStringLiteral("Lock crop aspect ratio"));
    cropEditor_->sync();
}

}  // namespace orvane::ui::inspector
