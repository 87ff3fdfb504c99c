#pragma once

#include "editor/ui/inspector/InspectorIcons.h"

#include <QToolButton>

namespace orvane::ui::inspector {

// A borderless toggle whose symbol turns amber while it is on, hovered or focused. Its
// on state is the model's: a click only asks the model, which then shows it through setOn.
class InspectorToggle : public QToolButton {
public:
    InspectorToggle(Symbol symbol, int symbolSize, const QColor& restColour, QWidget* parent);

    void setOn(bool on);
    // Tooltip and accessible name at once.
    void setLabel(const QString& label);

protected:
    bool event(QEvent* event) override;

private:
    void refreshSymbol();

    Symbol symbol_;
    int symbolSize_;
    QColor restColour_;
    int shownAmber_ = -1;  // the colour last drawn: -1 none yet, 0 rest, 1 amber
};

}  // namespace orvane::ui::inspector
