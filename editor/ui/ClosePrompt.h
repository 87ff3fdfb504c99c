#pragma once

// The unsaved-changes prompt: a backdrop over the whole window that takes the pointer, and
// in its middle the question with "Save", "Don't Save" and "Cancel". It decides nothing: the
// buttons only say which was pressed.

#include <QWidget>

class QDialog;

namespace orvane::ui {

class ClosePrompt : public QWidget {
    Q_OBJECT

public:
    // Covers `window` (following its size) and starts hidden.
    explicit ClosePrompt(QWidget* window);

    // Shows the prompt above everything else in the window, or hides it.
    void setOpen(bool open);

signals:
    void saveChosen();
    void dontSaveChosen();
    void cancelChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void placeBox();

    QDialog* box_;
};

}  // namespace orvane::ui
