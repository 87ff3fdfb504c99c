#pragma once

#include <QObject>
#include <QString>

namespace orvane::ui {

// The three messages the error panel can show, first non-empty one wins.
class ErrorSlots : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const QString& operationError() const { return operationError_; }
    const QString& settingsError() const { return settingsError_; }
    const QString& closePromptError() const { return closePromptError_; }

    void setOperationError(const QString& message) { set(operationError_, message); }
    void setSettingsError(const QString& message) { set(settingsError_, message); }
    void setClosePromptError(const QString& message) { set(closePromptError_, message); }

    // The message the panel shows: empty while there is nothing to say.
    QString shownMessage() const;
    void dismissErrors();

signals:
    void changed();

private:
    void set(QString& slot, const QString& message);

    QString operationError_;
    QString settingsError_;
    QString closePromptError_;
};

}  // namespace orvane::ui
