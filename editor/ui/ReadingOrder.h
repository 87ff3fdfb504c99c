#pragma once

#include <QWidget>
#include <vector>

namespace orvane::ui {

// The widgets under root that Tab can reach, in reading order: each layout's items in
// their order (a grid's row by row), a group's contents before the next group, and
// widgets placed by hand after their parent's laid-out ones.
std::vector<QWidget*> readingOrder(QWidget* root);

// Chains Tab through the regions' widgets, region after region, in reading order.
void chainTabOrder(const std::vector<QWidget*>& regions);

}  // namespace orvane::ui
