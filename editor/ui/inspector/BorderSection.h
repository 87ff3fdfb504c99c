#pragma once

// The inspector's border section: whether the preset sets the border drawn round every
// enabled box, and the border itself: on or off, widths and softness, bevel, colour and
// light.

#include "core/editor/EditorModel.h"
#include "editor/ui/inspector/InspectorParts.h"
#include "editor/ui/inspector/LookFields.h"

#include <QWidget>

class QCheckBox;
class QComboBox;

namespace orvane::ui::inspector {

class ColourSwatch;

class BorderSection : public QWidget {
public:
    BorderSection(presets::EditorModel& model, QWidget* parent);

    void sync();

private:
    LookPart<geometry::SuperSourceBorder> border_;
    NumberBindings numbers_;
    QCheckBox* carried_;
    QWidget* body_;
    QCheckBox* enabled_;
    QComboBox* bevel_;
    ColourSwatch* swatch_;
};

}  // namespace orvane::ui::inspector
