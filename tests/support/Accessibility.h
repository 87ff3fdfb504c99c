#pragma once

// Finds controls the way a screen reader does: through the accessibility tree, by role
// and accessible name, never through the widget tree.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>

namespace orvane::testing {

inline QAccessibleInterface* findAccessible(QAccessibleInterface* node, QAccessible::Role role,
                                            const QString& name) {
    if (!node) return nullptr;
    if (node->role() == role && node->text(QAccessible::Name) == name) return node;
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* found = findAccessible(node->child(i), role, name)) return found;
    return nullptr;
}

inline QAccessibleInterface* findAccessible(QWidget* root, QAccessible::Role role, const QString& name) {
    return findAccessible(QAccessible::queryAccessibleInterface(root), role, name);
}

}  // namespace orvane::testing
