#pragma once

// The crop editor of one selected box: the crop frame, the four crop values, the position
// and the resolution read-outs. Made anew for each newly selected box, so a drag in the
// frame ends with the selection.

#include "core/editor/EditorModel.h"
#include "editor/ui/inspector/InspectorParts.h"

#include <QFrame>

class QLabel;

namespace orvane::ui::inspector {

class CropFrame;

class CropEditor : public QFrame {
public:
    CropEditor(presets::EditorModel& model, QWidget* parent);

    void sync();

private:
    presets::EditorModel& model_;
    NumberBindings numbers_;
    CropFrame* frame_;
    QLabel* uhd_;
    QLabel* hd_;
};

}  // namespace orvane::ui::inspector
