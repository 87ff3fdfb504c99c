#include "editor/ui/ClosePrompt.h"

#include "editor/widgets/Theme.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane::ui {

namespace {

constexpr int kWindowMargin = 48;
constexpr int kBoxWidth = 460;

// The prompt has no key of its own: a dialog's Escape (which would hide the box and leave the
// backdrop in place) and its Enter on the default button are left out. A focused button still
// answers Space and Enter as every button does.
class PromptBox final : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override { QWidget::keyPressEvent(event); }
};

bool isInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

QPushButton* promptButton(const QString& text, const char* role, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setProperty("orvaneRole", role);
    button->setMinimumWidth(104);
    return button;
}

}  // namespace

ClosePrompt::ClosePrompt(QWidget* window) : QWidget(window), window_(window) {
    setAttribute(Qt::WA_NoMousePropagation);
    // The box is a dialog to assistive technology, set into the window rather than above it.
    box_ = new PromptBox(this);
    box_->setWindowFlags(Qt::Widget);  // the constructor makes any dialog a window of its own
    box_->setObjectName(QStringLiteral("closePromptBox"));
    box_->setProperty("orvaneRole", "closePrompt");
    box_->setAttribute(Qt::WA_StyledBackground);
    const QString question = QStringLiteral("Save changes to this show?");
    box_->setAccessibleName(question);
    auto* shadow = new QGraphicsDropShadowEffect(box_);
    shadow->setOffset(0, 16);
    shadow->setBlurRadius(45);
    shadow->setColor(QColor(0, 0, 0, 102));
    box_->setGraphicsEffect(shadow);

    auto* layout = new QVBoxLayout(box_);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(8);
    layout->addWidget(makeSectionHeading(question, box_));
    auto* text = new QLabel(QStringLiteral("Your presets or connection settings have changed."), box_);
    text->setProperty("orvaneRole", "promptText");
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addSpacing(8 - layout->spacing());

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    QPushButton* save = promptButton(QStringLiteral("Save"), "promptSave", box_);
    QPushButton* dontSave = promptButton(QStringLiteral("Don't Save"), "promptDontSave", box_);
    QPushButton* cancel = promptButton(QStringLiteral("Cancel"), "promptCancel", box_);
    buttons_ = {save, dontSave, cancel};
    for (QPushButton* b : buttons_) buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &ClosePrompt::saveChosen);
    connect(dontSave, &QPushButton::clicked, this, &ClosePrompt::dontSaveChosen);
    connect(cancel, &QPushButton::clicked, this, &ClosePrompt::cancelChosen);

    // A dialog starts hidden even inside a widget; it shows with the backdrop.
    box_->show();
    window->installEventFilter(this);
    followWindow();
    hide();
}

ClosePrompt::~ClosePrompt() { qApp->removeEventFilter(this); }

void ClosePrompt::setOpen(bool open) {
    if (open == isVisible()) return;
    if (open) {
        focusBefore_ = window_->focusWidget();
        followWindow();
        show();
        raise();
        placeBox();
        if (QWidget* grabber = QWidget::mouseGrabber(); grabber && isBehind(grabber)) grabber->releaseMouse();
        // Installed last, so it sees the window's events before the window-wide key handler.
        qApp->installEventFilter(this);
        buttons_[0]->setFocus(Qt::OtherFocusReason);
    } else {
        qApp->removeEventFilter(this);
        hide();
        if (focusBefore_ && focusBefore_->isVisible()) focusBefore_->setFocus(Qt::OtherFocusReason);
        focusBefore_ = nullptr;
    }
}

bool ClosePrompt::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        followWindow();
    if (!isVisible() || !isBehind(watched)) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // Something behind was given the focus from code: it goes back to the prompt.
        buttons_[0]->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return isInput(event->type());
}

bool ClosePrompt::focusNextPrevChild(bool next) {
    if (!isVisible()) return QWidget::focusNextPrevChild(next);
    // Tab and Shift+Tab go round the three buttons only.
    const auto focused = std::find(buttons_.begin(), buttons_.end(), window_->focusWidget());
    const int count = static_cast<int>(buttons_.size());
    const int at = focused == buttons_.end() ? (next ? count - 1 : 0) : static_cast<int>(focused - buttons_.begin());
    buttons_[static_cast<std::size_t>((at + (next ? 1 : count - 1)) % count)]->setFocus(
        next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void ClosePrompt::followWindow() {
    // A menu bar inside the window stays uncovered: the menu commands work while the prompt shows.
    QRect area = window_->rect();
    if (auto* main = qobject_cast<QMainWindow*>(window_); main && main->menuWidget() && main->menuWidget()->isVisible())
        area.setTop(main->menuWidget()->geometry().bottom() + 1);
    setGeometry(area);
}

bool ClosePrompt::isBehind(QObject* watched) const {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget == window_ || widget->window() != window_) return false;
    if (widget == this || isAncestorOf(widget)) return false;
    auto* main = qobject_cast<QMainWindow*>(window_);
    QWidget* menu = main ? main->menuWidget() : nullptr;
    return !(menu && (widget == menu || menu->isAncestorOf(widget)));
}

void ClosePrompt::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x05, 0x0a, 0x0f, 0x9e));
}

void ClosePrompt::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeBox();
}

void ClosePrompt::mousePressEvent(QMouseEvent* event) {
    // The backdrop takes the pointer: nothing behind it can be clicked.
    event->accept();
}

void ClosePrompt::placeBox() {
    const int width = std::min(kBoxWidth, this->width() - kWindowMargin);
    const int height = std::min(box_->heightForWidth(width) > 0 ? box_->heightForWidth(width) : box_->sizeHint().height(),
                                this->height() - kWindowMargin);
    box_->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, std::max(0, height));
}

}  // namespace orvane::ui
