/*
 * Puts the crop frame, the number fields and the resolution read-outs of the selected box
 * together. Each field is bound to a getter that reads the model's working pose and a setter that
 * edits the model, so the widgets hold no crop or position of their own. sync() refreshes all
 * three parts from that pose and has to be called after the model changes.
 */
#include "editor/ui/inspector/CropEditor.h"

#include "core/editor/BoxEdits.h"
#include "core/editor/CropEdits.h"
#include "editor/ui/inspector/ColumnPairs.h"
#include "editor/ui/inspector/CropFrame.h"
#include "editor/widgets/NumberField.h"

#include <QBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <limits>

namespace orvane::ui::inspector {

using presets::CropSide;

namespace {

// A label and its number field as one cell.
QWidget* labelledCell(const QString& text, NumberField*& field, const QString& name, double minimum, double maximum,
                      QWidget* parent) {
    // The field is handed back through the reference so that the caller can bind it; the returned
    // cell is its parent and keeps it alive.
    auto* cell = new QWidget(parent);
    field = numberField(name, minimum, maximum, 1, cell);
    QBoxLayout* row = labelledNumberRow(labelText(text, cell), field);
    cell->setLayout(row);
    return cell;
}

}  // namespace

CropEditor::CropEditor(presets::EditorModel& model, QWidget* parent) : QFrame(parent), model_(model) {
    setProperty("orvaneRole", "fieldGroup");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    frame_ = new CropFrame(model_, this);
    layout->addWidget(frame_);

    // One entry per side ties the edit's side to the member that is read back. A mismatch would
    // make a field show one side and change another. Top and bottom share the vertical range, left
    // and right the horizontal one.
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
    auto* values = new ColumnPairs(12, 6, this);
    QWidget* cells[4];
    int cell = 0;
    for (const auto& s : sides) {
        NumberField* field;
        cells[cell++] = labelledCell(QString::fromLatin1(s.text), field, QString::fromLatin1(s.name), 0, s.maximum, values);
        const CropSide side = s.side;
        const auto value = s.value;
        // Side and member are captured by value, because the callbacks outlive the loop and its
        // table.
        numbers_.bind(
            field, [this, value] { return double(model_.workingPose().crop.*value); },
            [this, side](double v) { presets::setCropSide(model_, side, presets::typedWholeNumber(v)); });
    }
    // Side by side this reads top, right, then bottom, left; stacked, it keeps the order of the
    // table.
    values->addPair(cells[0], cells[1]);
    values->addPair(cells[2], cells[3]);
    layout->addWidget(values);

    auto* position = new ColumnPairs(12, 6, this);
    // Infinite bounds keep the field itself from limiting the position; whatever is typed goes on
    // to setBoxX() or setBoxY().
    constexpr double kUnbounded = std::numeric_limits<double>::infinity();
    NumberField* x;
    NumberField* y;
    // Made in reading order: the order made is the order read.
    QWidget* xCell = labelledCell(QStringLiteral("Pos: X"), x, QStringLiteral("X value"), -kUnbounded, kUnbounded, position);
    QWidget* yCell = labelledCell(QStringLiteral("Pos: Y"), y, QStringLiteral("Y value"), -kUnbounded, kUnbounded, position);
    position->addPair(xCell, yCell);
    numbers_.bind(x, [this] { return double(model_.workingPose().x); }, [this](double v) { presets::setBoxX(model_, v); });
    numbers_.bind(y, [this] { return double(model_.workingPose().y); }, [this](double v) { presets::setBoxY(model_, v); });
    layout->addWidget(position);

    auto* resolutions = new ColumnPairs(12, 0, this);
    uhd_ = new QLabel(resolutions);
    hd_ = new QLabel(resolutions);
    for (QLabel* label : {uhd_, hd_}) {
        label->setProperty("orvaneRole", "resolution");
        useTabularFigures(label);
    }
    resolutions->addPair(uhd_, hd_);
    layout->addWidget(resolutions);
    sync();
}

void CropEditor::sync() {
    // The getters bound to the fields read the working pose of the selected box, so without a
    // selection the old contents are left standing.
    if (!model_.hasSelection()) return;
    numbers_.show();
    const geometry::BoxCrop& crop = model_.workingPose().crop;
    // Both read-outs describe the same crop, worked out for a source of 3840 by 2160 and for one
    // of 1920 by 1080.
    showText(uhd_, QStringLiteral("UHD: ") + qtext(presets::resolutionText(crop, 3840, 2160)));
    showText(hd_, QStringLiteral("HD: ") + qtext(presets::resolutionText(crop, 1920, 1080)));
    frame_->sync();
}

}  // namespace orvane::ui::inspector
