// The smallest program of the editor's stack: one Qt Widgets window holding a graphics
// view with four boxes. It prints "first-paint" once its first frame is flushed, the
// same moment the real program reports, so start-up figures can be set side by side.

#include <QApplication>
#include <QEvent>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMainWindow>
#include <cstdio>

namespace {

class BareWindow : public QMainWindow {
public:
    BareWindow() {
        auto* scene = new QGraphicsScene(0, 0, 1600, 900, this);
        for (int i = 0; i < 4; ++i)
            scene->addRect(100 + i * 350, 200 + (i % 2) * 250, 320, 180, QPen(Qt::white), QBrush(QColor(40, 90, 120)));
        setCentralWidget(new QGraphicsView(scene));
        setWindowTitle(QStringLiteral("Bare"));
        resize(800, 600);
    }

protected:
    bool event(QEvent* event) override {
        const bool result = QMainWindow::event(event);
        // The backing store has been flushed once the update request is done.
        if (event->type() == QEvent::UpdateRequest && !painted_ && isVisible()) {
            painted_ = true;
            std::printf("first-paint\n");
            std::fflush(stdout);
        }
        return result;
    }

private:
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window;
    window.showMaximized();
    return app.exec();
}
