#include "editor/ui/inspector/ColumnPairs.h"

#include <QGridLayout>
#include <QResizeEvent>

#include <algorithm>

namespace orvane::ui::inspector {

ColumnPairs::ColumnPairs(int columnGap, int rowGap, QWidget* parent)
    : QWidget(parent), grid_(new QGridLayout(this)), columnGap_(columnGap) {
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(columnGap);
    grid_->setVerticalSpacing(rowGap);
}

void ColumnPairs::addPair(QWidget* left, QWidget* right, Qt::Alignment leftAlignment) {
    // Cells made here already are left alone: setting the same parent again would send them
    // and everything in them through the style sheet once more.
    for (QWidget* cell : {left, right})
        if (cell->parentWidget() != this) cell->setParent(this);
    pairs_.push_back({left, right, leftAlignment});
    arrange(sideBySide_);
}

void ColumnPairs::resizeEvent(QResizeEvent* event) {
    int widest = 0;
    for (const auto& [left, right, leftAlignment] : pairs_)
        widest = std::max({widest, left->minimumSizeHint().width(), right->minimumSizeHint().width()});
    const bool fits = (event->size().width() - columnGap_) / 2 >= widest;
    if (fits != sideBySide_) arrange(fits);
    QWidget::resizeEvent(event);
}

void ColumnPairs::arrange(bool sideBySide) {
    sideBySide_ = sideBySide;
    for (const auto& [left, right, leftAlignment] : pairs_) {
        grid_->removeWidget(left);
        grid_->removeWidget(right);
    }
    int row = 0;
    for (const auto& [left, right, leftAlignment] : pairs_) {
        if (sideBySide) {
            grid_->addWidget(left, row, 0, leftAlignment);
            grid_->addWidget(right, row++, 1);
        } else {
            grid_->addWidget(left, row++, 0, leftAlignment);
            grid_->addWidget(right, row++, 0);
        }
    }
    grid_->setColumnStretch(0, 1);
    grid_->setColumnStretch(1, sideBySide ? 1 : 0);
    // The height changes with the arrangement: the enclosing layout must ask again.
    updateGeometry();
}

}  // namespace orvane::ui::inspector
