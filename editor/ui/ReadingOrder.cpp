/*
 * Walks a widget tree depth first to list the widgets Tab can reach, then links them pairwise into
 * Qt's tab order. collect() takes a widget itself before its children, and layoutWidgets()
 * supplies the laid-out children, flattening nested layouts.
 */
#include "editor/ui/ReadingOrder.h"

#include <QGridLayout>
#include <QLayout>
#include <QSet>
#include <algorithm>

namespace orvane::ui {

namespace {

void collect(QWidget* widget, std::vector<QWidget*>& out);

// A layout's widgets in its own order; a grid's by row, then column.
void layoutWidgets(QLayout* layout, std::vector<QWidget*>& out) {
    std::vector<std::pair<std::pair<int, int>, QLayoutItem*>> items;
    auto* grid = qobject_cast<QGridLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        int row = 0;
        int column = i;
        if (grid) {
            int rowSpan = 0;
            int columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        }
        // Outside a grid the row is 0 and the column is the index, so sorting keeps the layout's
        // order. In a grid, an item at (0, 1) added after one at (1, 0) still comes first.
        items.push_back({{row, column}, layout->itemAt(i)});
    }
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [position, item] : items) {
        if (QWidget* w = item->widget())
            out.push_back(w);
        else if (QLayout* inner = item->layout())
            layoutWidgets(inner, out);
    }
}

void collect(QWidget* widget, std::vector<QWidget*>& out) {
    if (widget->focusPolicy() & Qt::TabFocus) out.push_back(widget);
    std::vector<QWidget*> children;
    if (QLayout* layout = widget->layout()) layoutWidgets(layout, children);
    // Widgets placed by hand, in the order they were made.
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        // Laid-out children are already in the list, and a child window has a tab order of its
        // own.
        if (child && !child->isWindow() && std::find(children.begin(), children.end(), child) == children.end())
            children.push_back(child);
    }
    for (QWidget* child : children)
        if (child->parentWidget() == widget) collect(child, out);
}

}  // namespace

std::vector<QWidget*> readingOrder(QWidget* root) {
    std::vector<QWidget*> out;
    if (root) collect(root, out);
    return out;
}

void chainTabOrder(const std::vector<QWidget*>& regions) {
    QWidget* previous = nullptr;
    // previous carries over between regions, which joins the last widget of one to the first of
    // the next; a null region adds nothing.
    for (QWidget* region : regions)
        for (QWidget* w : readingOrder(region)) {
            if (previous) QWidget::setTabOrder(previous, w);
            previous = w;
        }
}

}  // namespace orvane::ui
