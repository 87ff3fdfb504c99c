#pragma once

// The real inspector on its own model, shown off screen in the program's theme, with its
// controls found the way a screen reader finds them: by accessible name.

#include "core/editor/EditorModel.h"
#include "editor/ui/inspector/Inspector.h"
#include "editor/widgets/Theme.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <optional>
#include <string>

namespace orvane::ui::inspector::testing {

// A node's name. On Linux Qt names a drop-down by its current text and announces its label
// through a relation; the accessible name set on it is what other platforms announce.
inline QString nameOf(QAccessibleInterface* node) {
    if (node->role() == QAccessible::ComboBox)
        if (auto* w = qobject_cast<QWidget*>(node->object()); w && !w->accessibleName().isEmpty())
            return w->accessibleName();
    return node->text(QAccessible::Name);
}

inline QAccessibleInterface* findNode(QAccessibleInterface* node, const QString& name,
                                      std::optional<QAccessible::Role> role) {
    if (!node) return nullptr;
    if (nameOf(node) == name && (!role || node->role() == *role)) return node;
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* found = findNode(node->child(i), name, role)) return found;
    return nullptr;
}

// The visible, named controls under root, in tree order; static text and the entries of
// drop-downs are left out.
inline void collectControls(QAccessibleInterface* node, QStringList& into) {
    if (!node || node->state().invisible) return;
    const QString name = nameOf(node);
    if (!name.isEmpty() && node->role() != QAccessible::StaticText) into << name;
    if (node->role() == QAccessible::ComboBox) return;
    for (int i = 0; i < node->childCount(); ++i) collectControls(node->child(i), into);
}

// Sends a mouse event with an exact (fractional) global position.
inline void sendMouse(QWidget* target, QEvent::Type type, const QPointF& globalPos, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
    QMouseEvent event(type, target->mapFromGlobal(globalPos), globalPos, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

struct InspectorHarness {
    InspectorHarness() {
        static const bool themed = [] {
            applyTheme(*qApp);
            return true;
        }();
        (void)themed;
        inspector.setFixedWidth(277);  // the wide layout's inspector column, inside its margins
        inspector.show();
        inspector.activateWindow();
        (void)QTest::qWaitForWindowActive(&inspector);  // typed keys need the focus
    }

    template <typename W = QWidget>
    W* control(const QString& name, std::optional<QAccessible::Role> role = {}) {
        QAccessibleInterface* node = findNode(QAccessible::queryAccessibleInterface(&inspector), name, role);
        if (!node || node->state().invisible) return nullptr;
        return qobject_cast<W*>(node->object());
    }

    // As one text, so a mismatch reads plainly.
    std::string visibleControls() {
        QStringList names;
        collectControls(QAccessible::queryAccessibleInterface(&inspector), names);
        return names.join(", ").toStdString();
    }

    // Clicks a check box on its box, where a click toggles it.
    void clickCheckBox(QWidget* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(14, box->height() / 2)); }

    int box() const { return *model.selectedBox(); }
    const geometry::BoxPose& pose() const { return model.state().poses[std::size_t(box())]; }

    presets::EditorModel model;
    Inspector inspector{model};
};

}  // namespace orvane::ui::inspector::testing
