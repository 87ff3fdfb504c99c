#pragma once

// The unsaved-changes prompt: a backdrop over the whole window that takes the pointer, and
// in its middle the question with "Save", "Don't Save" and "Cancel". It decides nothing: the
// buttons only say which was pressed. While it shows it holds the keyboard: the focus stays
// on its three buttons and nothing behind the backdrop takes keys, focus or the pointer. The
// window's menu bar stays outside it, so the menu commands keep working.

#include <QPointer>
#include <QWidget>

#include <array>

class QDialog;
class QPushButton;

namespace orvane::ui {

class ClosePrompt : public QWidget {
    Q_OBJECT

public:
    // Covers `window` (following its size) and starts hidden.
    explicit ClosePrompt(QWidget* window);
    ~ClosePrompt() override;

    // Shows the prompt above everything else in the window with the focus on "Save", or hides
    // it and gives the focus back to where it was.
    void setOpen(bool open);

signals:
    void saveChosen();
    void dontSaveChosen();
    void cancelChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void followWindow();
    void placeBox();
    // Whether `watched` is a control of the window behind the backdrop (the menu bar is not).
    bool isBehind(QObject* watched) const;

    QWidget* window_;
    QDialog* box_;
    std::array<QPushButton*, 3> buttons_{};
    QPointer<QWidget> focusBefore_;
};

}  // namespace orvane::ui
