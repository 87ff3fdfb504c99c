#pragma once

#include "core/editor/EditorModel.h"

#include <QSlider>

namespace orvane::ui::inspector {

// A horizontal slider that commits every step of its movement, while one drag of its
// handle, from press to release, is a single history step. Keyboard steps are one each.
class StepSlider : public QSlider {
public:
    StepSlider(presets::EditorModel& model, QWidget* parent);
    ~StepSlider() override;

    // Shows a model value without raising a change.
    void showValue(int value);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void endDrag();

    presets::EditorModel& model_;
    bool grouping_ = false;
};

}  // namespace orvane::ui::inspector
