/*
 * Shows the model's grid settings and passes the user's changes back to it. No grid value is kept
 * here: a tick, click or drag calls a setter of the model, and when the model reports GridChanged,
 * sync copies the settings back into the widgets. Because that copy could look like fresh input,
 * sync silences the two widgets whose connected signals also fire on changes made by code. The
 * constructor ends with one sync, so the widgets show the model from the start.
 */
#include "editor/ui/canvas/GridControls.h"

#include "editor/ui/canvas/CanvasIcons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

namespace orvane::canvas {

namespace {

QPushButton* aspectButton(const QString& text, const QString& label, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setCheckable(true);
    button->setAccessibleName(label);
    button->setToolTip(label);
    button->setObjectName(QStringLiteral("gridAspectButton"));
    return button;
}

}  // namespace

GridControls::GridControls(presets::EditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setAccessibleName(QStringLiteral("Canvas grid"));
    // The grid in use shows as pressed; both stay compact enough for the header row.
    setStyleSheet(QStringLiteral(
        "QPushButton#gridAspectButton { color: #9db1c0; background: #172a36; border: 1px solid #3a5160;"
        " border-radius: 3px; padding: 3px 7px; font-size: 11px; font-weight: 600; }"
        "QPushButton#gridAspectButton:checked { color: #111923; background: #f7c85c; border-color: #f7c85c; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    auto* snapRow = new QHBoxLayout;
    snapRow->setSpacing(4);
    snap_ = new QCheckBox(QStringLiteral("Snap"), this);
    auto* icon = new QLabel(this);
    icon->setPixmap(gridIcon(12, QColor(0x9d, 0xb1, 0xc0), devicePixelRatioF()));
    snapRow->addWidget(snap_);
    snapRow->addWidget(icon);
    row->addLayout(snapRow);

    auto* aspectGroup = new QWidget(this);
    aspectGroup->setAccessibleName(QStringLiteral("Grid aspect"));
    auto* aspectRow = new QHBoxLayout(aspectGroup);
    aspectRow->setContentsMargins(0, 0, 0, 0);
    aspectRow->setSpacing(4);
    square_ = aspectButton(QStringLiteral("1:1"), QStringLiteral("Square grid"), aspectGroup);
    widescreen_ = aspectButton(QStringLiteral("16:9"), QStringLiteral("16:9 grid"), aspectGroup);
    aspectRow->addWidget(square_);
    aspectRow->addWidget(widescreen_);
    aspect_ = new QButtonGroup(this);
    aspect_->setExclusive(true);
    aspect_->addButton(square_);
    aspect_->addButton(widescreen_);
    row->addWidget(aspectGroup);

    auto* countRow = new QHBoxLayout;
    countRow->setSpacing(6);
    count_ = new QLabel(this);
    // Room for two digits is kept from the start, so a count going from 8 to 16 does not push the
    // slider along.
    count_->setMinimumWidth(count_->fontMetrics().horizontalAdvance(QStringLiteral("64")));
    count_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setAccessibleName(QStringLiteral("Grid subdivisions"));
    slider_->setMinimumWidth(96);
    countRow->addWidget(count_);
    countRow->addWidget(slider_);
    row->addLayout(countRow);

    connect(snap_, &QCheckBox::toggled, this, [this](bool on) { model_.setSnap(on); });
    // setChecked does not emit clicked, so sync can set these two buttons without calling the
    // model again.
    connect(square_, &QPushButton::clicked, this, [this] { model_.setSquareGrid(true); });
    connect(widescreen_, &QPushButton::clicked, this, [this] { model_.setSquareGrid(false); });
    connect(slider_, &QSlider::valueChanged, this, &GridControls::onSlider);

    subscription_ = model_.subscribe([this](unsigned changes) {
        if (changes & presets::GridChanged) sync();
    });
    sync();
}

GridControls::~GridControls() { model_.unsubscribe(subscription_); }

void GridControls::onSlider(int value) {
    const geometry::SliderRange range = geometry::subdivisionsRange(model_.grid());
    // A slider dragged between steps lands on the nearest one.
    const int steps = int(std::lround(double(value - range.minimum) / range.step));
    // With a minimum of 2 and a step of 4, a value of 9 gives lround(7 / 4.0) = 2 steps and the
    // count 10.
    model_.setShownCount(range.minimum + steps * range.step);
    // The slider may still stand between steps, and a count equal to the old one may bring no
    // notice from the model, so the handle is put back here.
    sync();
}

void GridControls::sync() {
    const geometry::GridSettings& grid = model_.grid();
    const geometry::SliderRange range = geometry::subdivisionsRange(grid);
    const QSignalBlocker blockSnap(snap_);
    const QSignalBlocker blockSlider(slider_);
    snap_->setChecked(grid.snap);
    // The checked button of an exclusive group cannot be unchecked directly; one of these two
    // calls checks the other button, and that releases it.
    square_->setChecked(grid.squareGrid);
    widescreen_->setChecked(!grid.squareGrid);
    // The range goes in before the value, since a slider clamps its value to the range it has at
    // that moment.
    slider_->setRange(range.minimum, range.maximum);
    slider_->setSingleStep(range.step);
    slider_->setPageStep(range.step);
    slider_->setTickInterval(range.step);
    slider_->setValue(geometry::shownCount(grid));
    count_->setText(QString::number(geometry::shownCount(grid)));
}

}  // namespace orvane::canvas
