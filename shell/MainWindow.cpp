#include "shell/MainWindow.h"

#include "shell/Identity.h"

#include <QEvent>
#include <QStatusBar>
#include <QTimer>

namespace orvane::shell {

MainWindow::MainWindow(QWidget* editorFrame) {
    setObjectName(QString::fromUtf8(kMainWindowLabel));
    setWindowTitle(QString::fromUtf8(kMainWindowTitle));
    resize(kMainWindowWidth, kMainWindowHeight);
    setCentralWidget(editorFrame);
    // The status line takes room only while it has something to say.
    statusBar()->hide();
    connect(statusBar(), &QStatusBar::messageChanged, this,
            [this](const QString& message) { statusBar()->setVisible(!message.isEmpty()); });
}

void MainWindow::showConfirmation(const QString& message) { statusBar()->showMessage(message, kConfirmationMs); }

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
