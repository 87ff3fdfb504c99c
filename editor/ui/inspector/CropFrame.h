#pragma once

// The crop editor's miniature frame: the full source at 16:9 with a faint grid, the crop box
// that slides the crop window, and a handle on each side of it.

#include "core/editor/EditorModel.h"

#include <QFrame>
#include <array>

namespace orvane::ui::inspector {

class CropBoxButton;
class CropHandle;

class CropFrame : public QFrame {
public:
    CropFrame(presets::EditorModel& model, QWidget* parent);

    void sync();
    // The pointer's position across and down the frame, as fractions of its size.
    QPointF fractionAt(const QPointF& globalPos) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    presets::EditorModel& model_;
    CropBoxButton* cropBox_;
    std::array<CropHandle*, 4> handles_;  // top, right, bottom, left
};

}  // namespace orvane::ui::inspector
