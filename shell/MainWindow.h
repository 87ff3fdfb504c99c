#pragma once

#include <QMainWindow>

namespace orvane::shell {

// The one editor window, labelled "main".
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // How long a confirmation stays in the status line.
    static constexpr int kConfirmationMs = 4000;

    explicit MainWindow(QWidget* editorFrame);

    // Shows a short confirmation ("Saved first-show.orvane") for a few seconds.
    void showConfirmation(const QString& message);

signals:
    void firstPainted();

protected:
    bool event(QEvent* event) override;

private:
    bool painted_ = false;
};

}  // namespace orvane::shell
