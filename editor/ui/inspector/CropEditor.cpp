#include "editor/ui/inspector/CropEditor.h"

#include "core/editor/BoxEdits.h"
#include "core/editor/CropEdits.h"
#include "editor/ui/NumberField.h"
#include "editor/ui/inspector/CropFrame.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <limits>

namespace orvane::ui::inspector {

using presets::CropSide;

namespace {

QGridLayout* twoColumns(int rowGap) {
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(rowGap);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

}  // namespace

CropEditor::CropEditor(presets::EditorModel& model, QWidget* parent) : QFrame(parent), model_(model) {
    setProperty("orvaneRole", "fieldGroup");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    frame_ = new CropFrame(model_, this);
    layout->addWidget(frame_);

    const struct {
        CropSide side;
        int geometry::BoxCrop::*value;
        const char* text;
        const char* name;
        double maximum;
    } sides[] = {
        {CropSide::Top, &geometry::BoxCrop::top, "Top", "Top crop value", geometry::kVerticalCropRange},
        {CropSide::Right, &geometry::BoxCrop::right, "Right", "Right crop value", geometry::kHorizontalCropRange},
        {CropSide::Bottom, &geometry::BoxCrop::bottom, "Bottom", "Bottom crop value", geometry::kVerticalCropRange},
        {CropSide::Left, &geometry::BoxCrop::left, "Left", "Left crop value", geometry::kHorizontalCropRange},
    };
    QGridLayout* values = twoColumns(6);
    int cell = 0;
    for (const auto& s : sides) {
        NumberField* field = numberField(QString::fromLatin1(s.name), 0, s.maximum, 1, this);
        QLabel* label = labelText(QString::fromLatin1(s.text), this);
        values->addLayout(labelledNumberRow(label, field), cell / 2, cell % 2);
        ++cell;
        const CropSide side = s.side;
        const auto value = s.value;
        numbers_.bind(
            field, [this, value] { return double(model_.workingPose().crop.*value); },
            [this, side](double v) { presets::setCropSide(model_, side, presets::typedWholeNumber(v)); });
    }
    layout->addLayout(values);

    QGridLayout* position = twoColumns(6);
    const auto positionField = [this, position](const QString& text, const QString& name, int column) {
        QFrame* group = fieldGroup(this, false);
        NumberField* field = numberField(name, -std::numeric_limits<double>::infinity(),
                                         std::numeric_limits<double>::infinity(), 1, group);
        static_cast<QBoxLayout*>(group->layout())->addLayout(labelledNumberRow(labelText(text, group), field));
        position->addWidget(group, 0, column);
        return field;
    };
    numbers_.bind(
        positionField(QStringLiteral("Pos: X"), QStringLiteral("X value"), 0),
        [this] { return double(model_.workingPose().x); }, [this](double v) { presets::setBoxX(model_, v); });
    numbers_.bind(
        positionField(QStringLiteral("Pos: Y"), QStringLiteral("Y value"), 1),
        [this] { return double(model_.workingPose().y); }, [this](double v) { presets::setBoxY(model_, v); });
    layout->addLayout(position);

    QGridLayout* resolutions = twoColumns(0);
    uhd_ = new QLabel(this);
    hd_ = new QLabel(this);
    for (QLabel* label : {uhd_, hd_}) label->setProperty("orvaneRole", "resolution");
    resolutions->addWidget(uhd_, 0, 0);
    resolutions->addWidget(hd_, 0, 1);
    layout->addLayout(resolutions);
    sync();
}

void CropEditor::sync() {
    if (!model_.hasSelection()) return;
    numbers_.show();
    const geometry::BoxCrop& crop = model_.workingPose().crop;
    showText(uhd_, QStringLiteral("UHD: ") + qtext(presets::resolutionText(crop, 3840, 2160)));
    showText(hd_, QStringLiteral("HD: ") + qtext(presets::resolutionText(crop, 1920, 1080)));
    frame_->sync();
}

}  // namespace orvane::ui::inspector
