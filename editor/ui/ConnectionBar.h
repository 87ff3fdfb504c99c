#pragma once

// The bar above the canvas: the switcher address with its Connect button, the
// connection indicator, and the animation rate. A thin view over ConnectionController.

#include "editor/link/ConnectionController.h"

#include <QFrame>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvane::ui {

class NumberField;
class StatusDot;

class ConnectionBar : public QFrame {
    Q_OBJECT

public:
    // The controller must outlive the bar.
    explicit ConnectionBar(link::ConnectionController& connection, QWidget* parent = nullptr);

    QLineEdit* addressField() const { return address_; }
    QPushButton* connectButton() const { return connect_; }
    QLabel* indicatorText() const { return indicatorText_; }
    StatusDot* indicatorDot() const { return dot_; }
    NumberField* rateField() const { return rate_; }
    // Shown while the daemon cannot be reached and the shell can start it.
    QPushButton* startDaemonButton() const { return startDaemon_; }

    // As narrow as the widest group: the groups wrap onto more rows rather than shrink.
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showIndicator();
    void updateButton();
    void arrangeRows();

    link::ConnectionController& connection_;
    QGridLayout* grid_;
    QFrame* addressGroup_;
    QFrame* stateGroup_;
    QFrame* rateGroup_;
    int rows_ = 0;
    QLineEdit* address_;
    QPushButton* connect_;
    StatusDot* dot_;
    QLabel* indicatorText_;
    QPushButton* startDaemon_;
    NumberField* rate_;
    // The bar took the focus from Connect while it was disabled.
    bool holdsConnectFocus_ = false;
};

// The round indicator dot, green while connected and red otherwise.
class StatusDot : public QWidget {
public:
    explicit StatusDot(QWidget* parent = nullptr);
    void setConnected(bool connected);
    bool connected() const { return connected_; }
    QColor colour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool connected_ = false;
};

}  // namespace orvane::ui
