#include "editor/ui/FirstFrame.h"

#include <QEvent>
#include <QTimer>

namespace orvane::ui {

namespace {

class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWidget& window, QObject& context, std::function<void()> work)
        : QObject(&context), work_(std::move(work)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QWidget*>(watched);
        // The backing store is flushed once the update request is done: the next turn comes after.
        if (event->type() == QEvent::UpdateRequest && window->isVisible()) {
            window->removeEventFilter(this);
            QTimer::singleShot(0, parent(), std::move(work_));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> work_;
};

}  // namespace

void runAfterFirstFrame(QWidget& window, QObject& context, std::function<void()> work) {
    new FirstFrameWatch(window, context, std::move(work));
}

}  // namespace orvane::ui
