/*
 * Offers the connection's SuperSources for choice and follows its state. A pick goes to
 * chooseSuperSource, and each superSourcesChanged signal runs sync, which refills the list if the
 * count differs, selects the chosen one and hides the widget when there is at most one.
 */
#include "editor/ui/canvas/SuperSourceChooser.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace orvane::canvas {

SuperSourceChooser::SuperSourceChooser(link::ConnectionController& connection, QWidget* parent)
    : QWidget(parent), connection_(connection) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* label = new QLabel(QStringLiteral("SuperSource"), this);
    label->setProperty("orvaneRole", "label");
    choices_ = new QComboBox(this);
    choices_->setAccessibleName(QStringLiteral("SuperSource"));
    choices_->setToolTip(QStringLiteral("The SuperSource that Preview, Capture and Apply use"));
    label->setBuddy(choices_);
    row->addWidget(label);
    row->addWidget(choices_);
    // activated fires for the user's picks only, so the clear and setCurrentIndex calls in sync do
    // not send a choice back.
    connect(choices_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) connection_.chooseSuperSource(choices_->itemData(index).toInt());
    });
    connect(&connection_, &link::ConnectionController::superSourcesChanged, this, [this] { sync(); });
    sync();
}

void SuperSourceChooser::sync() {
    const int count = connection_.superSourceCount();
    if (choices_->count() != count) {
        choices_->clear();
        // Ids start at 0 and the texts at 1: a count of 2 gives "1" with id 0 and "2" with id 1.
        for (int id = 0; id < count; ++id) choices_->addItem(QString::number(id + 1), id);
    }
    choices_->setCurrentIndex(choices_->findData(connection_.chosenSuperSource()));
    // Not shown before it has its place: a widget without a parent would open as a window.
    if (parentWidget() || count <= 1) setVisible(count > 1);
}

}  // namespace orvane::canvas
