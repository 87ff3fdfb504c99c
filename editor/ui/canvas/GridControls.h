/*
 * Declares a widget that keeps a reference to the model and a subscription to it, so the model
 * must outlive the widget. The accessors lend out child widgets, which stay owned through their Qt
 * parents.
 */
#pragma once

// The canvas header's grid group: Snap, the grid aspect pair and the subdivisions slider.

#include "core/editor/EditorModel.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

namespace orvane::canvas {

class GridControls : public QWidget {
public:
    explicit GridControls(presets::EditorModel& model, QWidget* parent = nullptr);
    ~GridControls() override;

    QCheckBox* snapBox() const { return snap_; }
    QPushButton* squareButton() const { return square_; }
    QPushButton* widescreenButton() const { return widescreen_; }
    QSlider* subdivisionsSlider() const { return slider_; }
    QLabel* countLabel() const { return count_; }

private:
    // Copies the model's grid into the widgets; onSlider goes the other way and ends by calling
    // it.
    void sync();
    void onSlider(int value);

    presets::EditorModel& model_;
    int subscription_ = 0;
    QCheckBox* snap_;
    QPushButton* square_;
    QPushButton* widescreen_;
    QButtonGroup* aspect_;
    QLabel* count_;
    QSlider* slider_;
};

}  // namespace orvane::canvas
