/*
 * Keeps a set of widget class names and gives widgets of those classes a status bar accessibility
 * interface through a Qt factory.
 */
#include "editor/ui/StatusRole.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QSet>
#include <QWidget>

namespace orvane::ui {

namespace {

QSet<QString>& statusClasses() {
    static QSet<QString> classes;
    return classes;
}

QAccessibleInterface* statusInterface(const QString& className, QObject* object) {
    if (object && object->isWidgetType() && statusClasses().contains(className))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StatusBar);
    // Null leaves the object to Qt's other factories.
    return nullptr;
}

}  // namespace

void announceAsStatus(const QMetaObject& widgetClass) {
    // Tested before the insert: the set is empty only on the first call, so the factory is
    // installed once.
    if (statusClasses().isEmpty()) QAccessible::installFactory(&statusInterface);
    statusClasses().insert(QString::fromLatin1(widgetClass.className()));
}

}  // namespace orvane::ui
