#pragma once

// The canvas header's "SuperSource" drop-down (1, 2, …), shown only while the switcher has
// more than one: the preview, capture and Apply then use the one chosen.

#include "editor/link/ConnectionController.h"

#include <QWidget>

class QComboBox;

namespace orvane::canvas {

class SuperSourceChooser : public QWidget {
public:
    // The connection must outlive the chooser.
    explicit SuperSourceChooser(link::ConnectionController& connection, QWidget* parent = nullptr);

    QComboBox* choices() const { return choices_; }

private:
    void sync();

    link::ConnectionController& connection_;
    QComboBox* choices_;
};

}  // namespace orvane::canvas
