#include "editor/ui/WrapRowLayout.h"

#include <QWidget>
#include <algorithm>

namespace orvane::ui {

WrapRowLayout::WrapRowLayout(QWidget* parent) : QLayout(parent) {}

WrapRowLayout::~WrapRowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrapRowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* WrapRowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* WrapRowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    QLayoutItem* item = items_.takeAt(index);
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
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) shown.push_back(item);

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
            int x = area.left();
            for (std::size_t i = first; i < end; ++i) {
                QLayoutItem* item = shown[i];
                const int width = std::max(item->minimumSize().width(), std::min(item->sizeHint().width(), area.width()));
                const int height = std::min(rowHeight, item->sizeHint().height());
                // The last item keeps to the right end, with the free width before it.
                if (i + 1 == shown.size()) x = std::max(x, area.right() + 1 - width);
                item->setGeometry(QRect(x, top + (rowHeight - height) / 2, width, height));
                x += width + gap;
            }
        }
        top += rowHeight + gap;
        first = end;
    }
    const int used = shown.empty() ? 0 : top - gap - area.top();
    const QMargins m = contentsMargins();
    return used + m.top() + m.bottom();
}

}  // namespace orvane::ui
