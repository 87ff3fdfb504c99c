#pragma once

#include <QMainWindow>

namespace orvane::shell {

// The one editor window, labelled "main".
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* editorFrame);

signals:
    void firstPainted();

protected:
    bool event(QEvent* event) override;

private:
    bool painted_ = false;
};

}  // namespace orvane::shell
