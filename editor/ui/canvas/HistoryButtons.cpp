/*
 * Lets the user step through the model's history with two icon buttons. A click calls undo or redo
 * on the model, and the buttons' enabled state is refreshed when the model reports HistoryChanged,
 * not by the click itself. No history is held here.
 */
#include "editor/ui/canvas/HistoryButtons.h"

#include "editor/ui/canvas/CanvasIcons.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace orvane::canvas {

namespace {

QToolButton* historyButton(const QString& label, bool redo, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAccessibleName(label);
    button->setToolTip(label);
    constexpr int kIconSize = 16;
    button->setIcon(historyArrowIcon(redo, QColor(0x11, 0x19, 0x23), kIconSize, button->devicePixelRatioF()));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setFixedSize(28, 28);
    button->setObjectName(QStringLiteral("historyButton"));
    // A click keeps the focus on the button, so the window's Z shortcuts stay out of it.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

}  // namespace

HistoryButtons::HistoryButtons(presets::EditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setAccessibleName(QStringLiteral("Canvas actions"));
    // Square icon buttons: the general button padding would leave the icon no room.
    setStyleSheet(QStringLiteral("QToolButton#historyButton { padding: 0; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    undo_ = historyButton(QStringLiteral("Undo"), false, this);
    redo_ = historyButton(QStringLiteral("Redo"), true, this);
    row->addWidget(undo_);
    row->addWidget(redo_);
    connect(undo_, &QToolButton::clicked, this, [this] { model_.undo(); });
    connect(redo_, &QToolButton::clicked, this, [this] { model_.redo(); });
    subscription_ = model_.subscribe([this](unsigned changes) {
        if (changes & presets::HistoryChanged) sync();
    });
    sync();
}

// The callback captures this, so it is taken out before the members go; the model has to be alive
// still at this point.
HistoryButtons::~HistoryButtons() { model_.unsubscribe(subscription_); }

// Both buttons are set each time, because one step can change either stack: an undo may empty one
// and fill the other.
void HistoryButtons::sync() {
    undo_->setEnabled(model_.canUndo());
    redo_->setEnabled(model_.canRedo());
}

}  // namespace orvane::canvas
