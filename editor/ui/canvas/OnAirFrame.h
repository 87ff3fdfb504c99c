#pragma once

// Tells the operator that the audience sees the SuperSource being edited: while it is on
// program, a 2 px red frame around the canvas panel and an "ON AIR" tag in its header after
// the canvas actions; while it is on preview only, the same in amber with "PREVIEW";
// nothing otherwise. The frame is drawn over the panel's edge, so the panel's content never
// moves.

#include "editor/link/DaemonRecords.h"

#include <QPointer>
#include <QWidget>

class QBoxLayout;
class QFrame;
class QLabel;

namespace orvane::canvas {

class OnAirFrame : public QWidget {
    Q_OBJECT

public:
    enum class Look { None, OnAir, Preview };

    // Lies over panel as its child; the tag is header's child, for its owner to place
    // in the header row.
    OnAirFrame(QFrame* panel, QWidget* header);

    void setOnAir(const link::SuperSourceOnAir& onAir);
    Look look() const { return look_; }
    QLabel* tag() const;
    // The frame's colour while it shows.
    QColor colour() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QFrame* panel_;
    QPointer<QLabel> tag_;
    Look look_ = Look::None;
};

}  // namespace orvane::canvas
