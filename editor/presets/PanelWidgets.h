#pragma once

// Two small widgets of the preset panel: a one-line label that cuts its text with an
// ellipsis, and a heading or bar button that shows the no-entry pointer while disabled.

#include "editor/presets/LibraryIcons.h"

#include <QLabel>
#include <QPushButton>

namespace orvane::ui::library {

class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    void setFullText(const QString& text);
    const QString& fullText() const { return fullText_; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    QString fullText_;
};

class PanelButton : public QPushButton {
    Q_OBJECT

public:
    PanelButton(LibrarySymbol symbol, const QString& text, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
};

}  // namespace orvane::ui::library
