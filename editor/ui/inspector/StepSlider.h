#pragma once

#include "core/editor/EditorModel.h"

#include <QSlider>

namespace orvane::ui::inspector {

// A horizontal slider that commits every step of its movement, while one drag of its
// handle, from press to release, is a single history step. Keyboard steps are one each.
// A drag also ends when the slider loses the focus (another window or a popup took the
// pointer) or is hidden; Escape puts the value back where the drag began.
class StepSlider : public QSlider {
public:
    StepSlider(presets::EditorModel& model, QWidget* parent);
    ~StepSlider() override;

    // Shows a model value without raising a change.
    void showValue(int value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Lets go of the handle as a release would, so later pointer moves drag nothing.
    void releaseHandle();
    void endDrag();

    presets::EditorModel& model_;
    bool grouping_ = false;
    int dragStart_ = 0;
};

}  // namespace orvane::ui::inspector
