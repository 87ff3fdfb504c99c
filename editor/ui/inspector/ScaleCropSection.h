#pragma once

// The inspector's "Scale & Crop" section: the Size group, the Aspect group with its shortcuts,
// terms and link toggle, and the crop editor of the selected box.

#include "core/editor/EditorModel.h"
#include "editor/ui/inspector/InspectorParts.h"

#include <QWidget>
#include <array>
#include <optional>

class QBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace orvane::ui::inspector {

class CropEditor;
class InspectorToggle;
class StepSlider;

class ScaleCropSection : public QWidget {
public:
    ScaleCropSection(presets::EditorModel& model, QWidget* parent);

    void sync();

private:
    QWidget* buildSize(QWidget* parent);
    QWidget* buildAspect(QWidget* parent);
    void replaceCropEditor();

    presets::EditorModel& model_;
    NumberBindings numbers_;
    StepSlider* sizeSlider_;
    std::array<QPushButton*, 3> shortcuts_;
    InspectorToggle* link_;
    QVBoxLayout* cropSlot_;
    CropEditor* cropEditor_ = nullptr;
    std::optional<int> cropEditorBox_;
};

}  // namespace orvane::ui::inspector
