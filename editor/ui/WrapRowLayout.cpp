/*
 * Flows layout items into rows and sends a trailing group to the right end of its row. Measuring
 * and placing share one routine, arrange: heightForWidth runs it without applying, setGeometry
 * runs it again with the real rectangle, so the height promised for a width matches the rows then
 * laid out. The index that starts the trailing group must stay in step with the item list, so
 * adding and taking items both adjust it.
 */
#include "editor/ui/WrapRowLayout.h"

#include <QWidget>
#include <algorithm>

namespace orvane::ui {

WrapRowLayout::WrapRowLayout(QWidget* parent) : QLayout(parent) {}

// The layout owns its items, and QLayout's own destructor does not delete them. Deleting a
// widget's item leaves the widget itself alive.
WrapRowLayout::~WrapRowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrapRowLayout::addItem(QLayoutItem* item) {
    // Before a trailing group is begun, the row has none.
    if (trailingFrom_ == items_.size()) ++trailingFrom_;
    items_.append(item);
}

void WrapRowLayout::addTrailingWidget(QWidget* widget) {
    // addWidget comes back through addItem, which moves the index past the new item while no group
    // exists. Saving it first and restoring it after makes this widget the group's start, or
    // leaves an earlier start alone: with 3 items and index 3, the index ends at 3 and the count
    // at 4.
    const int from = std::min(trailingFrom_, int(items_.size()));
    addWidget(widget);
    trailingFrom_ = from;
}

QLayoutItem* WrapRowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* WrapRowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    QLayoutItem* item = items_.takeAt(index);
    // Taking an item from before the group shifts the group down by one; taking one from inside it
    // leaves the start where it is.
    if (index < trailingFrom_) --trailingFrom_;
    invalidate();
    return item;
}

int WrapRowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize WrapRowLayout::sizeHint() const {
    // One row: the items side by side.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        width += hint.width();
        height = std::max(height, hint.height());
        ++shown;
    }
    const QMargins m = contentsMargins();
    return {width + std::max(0, shown - 1) * spacing() + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize WrapRowLayout::minimumSize() const {
    // One item per row: as wide as the widest item's minimum.
    int width = 0;
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) width = std::max(width, item->minimumSize().width());
    const QMargins m = contentsMargins();
    // The height is that of the wrapped rows at this narrowest width, so it can exceed the one-row
    // height of sizeHint.
    return {width + m.left() + m.right(), heightForWidth(width + m.left() + m.right())};
}

void WrapRowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrapRowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = spacing();
    std::vector<QLayoutItem*> shown;
    std::size_t trailingFrom = std::size_t(items_.size());  // in shown; none past the end
    for (int i = 0; i < items_.size(); ++i) {
        // Hidden items are skipped, so the group's start is translated to an index among the shown
        // ones. Testing before the push lets the next shown item start the group when its first
        // item is hidden.
        if (i == trailingFrom_) trailingFrom = shown.size();
        if (!items_[i]->isEmpty()) shown.push_back(items_[i]);
    }
    trailingFrom = std::min(trailingFrom, shown.size());
    const auto placedWidth = [&](const QLayoutItem* item) {
        // Preferred width cut to the area, but never below the item's minimum, even if that
        // overflows the area.
        return std::max(item->minimumSize().width(), std::min(item->sizeHint().width(), area.width()));
    };

    int top = area.top();
    std::size_t first = 0;
    while (first < shown.size()) {
        // Gather the row: at least one item, then as many as fit at their preferred width.
        std::size_t end = first;
        int used = 0;
        int rowHeight = 0;
        while (end < shown.size()) {
            const int width = std::min(shown[end]->sizeHint().width(), area.width());
            const int needed = used + (end > first ? gap : 0) + width;
            // The first item is taken whatever its width, so the outer loop always advances. With
            // an area of 200, a gap of 10 and widths 120, 60 and 50, the row reaches 120, then
            // 190; 250 is too much, so the third item starts the next row.
            if (end > first && needed > area.width()) break;
            used = needed;
            ++end;
        }
        for (std::size_t i = first; i < end; ++i) {
            const QLayoutItem* item = shown[i];
            rowHeight = std::max(rowHeight, item->hasHeightForWidth()
                                                ? item->heightForWidth(std::min(item->sizeHint().width(), area.width()))
                                                : item->sizeHint().height());
        }
        if (apply) {
            // The row's trailing items keep to its right end, with the free width before them.
            int trailingWidth = 0;
            for (std::size_t i = std::max(first, trailingFrom); i < end; ++i)
                trailingWidth += (trailingWidth > 0 ? gap : 0) + placedWidth(shown[i]);
            int x = area.left();
            for (std::size_t i = first; i < end; ++i) {
                QLayoutItem* item = shown[i];
                const int width = placedWidth(item);
                const int height = std::min(rowHeight, item->sizeHint().height());
                // QRect::right() is the last pixel inside, hence the + 1: an area 300 wide from 0
                // with 80 of trailing items puts them at 220. The max keeps them from sliding back
                // over the items before them.
                if (i == std::max(first, trailingFrom)) x = std::max(x, area.right() + 1 - trailingWidth);
                item->setGeometry(QRect(x, top + (rowHeight - height) / 2, width, height));
                x += width + gap;
            }
        }
        top += rowHeight + gap;
        first = end;
    }
    // Each row adds a gap below itself, so the last one is taken off: rows of 20 and 30 with a gap
    // of 6 give 62 - 6 = 56.
    const int used = shown.empty() ? 0 : top - gap - area.top();
    const QMargins m = contentsMargins();
    return used + m.top() + m.bottom();
}

}  // namespace orvane::ui
