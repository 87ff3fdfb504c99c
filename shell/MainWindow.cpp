#include "shell/MainWindow.h"

#include "shell/Identity.h"

#include <QEvent>

namespace orvane::shell {

MainWindow::MainWindow(QWidget* editorFrame) {
    setObjectName(QString::fromUtf8(kMainWindowLabel));
    setWindowTitle(QString::fromUtf8(kMainWindowTitle));
    resize(kMainWindowWidth, kMainWindowHeight);
    setCentralWidget(editorFrame);
}

bool MainWindow::event(QEvent* event) {
    const bool result = QMainWindow::event(event);
    if (event->type() == QEvent::UpdateRequest && !painted_ && isVisible()) {
        // The backing store has been flushed once the update request is done.
        painted_ = true;
        emit firstPainted();
    }
    return result;
}

}  // namespace orvane::shell
