#pragma once

// The keyboard focus of text fields and drop-downs: a 2 px #38bdf8 ring 1 px outside the
// field and a #38bdf8 border, shown only when the focus came from the keyboard (Tab, or a
// control moving the focus after a key), never after a pointer press.

#include <QObject>
#include <QPointer>

class QApplication;
class QWidget;

namespace orvane::ui {

class FocusRing : public QObject {
    Q_OBJECT

public:
    // Watches the whole application; installed once, the later calls do nothing.
    static void install(QApplication& app);

    // The dynamic property a field carries while it shows its keyboard focus.
    static constexpr const char* kProperty = "keyboardFocus";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusRing(QObject* parent);
    void show(QWidget* field);
    void hide();
    void place();

    bool lastInputWasKey_ = false;
    QPointer<QWidget> field_;
    QPointer<QWidget> ring_;
};

}  // namespace orvane::ui
