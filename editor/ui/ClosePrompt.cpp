#include "editor/ui/ClosePrompt.h"

#include "editor/ui/Theme.h"

#include <QDialog>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane::ui {

namespace {

constexpr int kWindowMargin = 48;
constexpr int kBoxWidth = 460;

QPushButton* promptButton(const QString& text, const char* role, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setProperty("orvaneRole", role);
    button->setMinimumWidth(104);
    return button;
}

}  // namespace

ClosePrompt::ClosePrompt(QWidget* window) : QWidget(window) {
    setAttribute(Qt::WA_NoMousePropagation);
    // The box is a dialog to assistive technology, set into the window rather than above it.
    box_ = new QDialog(this);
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
    for (QPushButton* b : {save, dontSave, cancel}) buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &ClosePrompt::saveChosen);
    connect(dontSave, &QPushButton::clicked, this, &ClosePrompt::dontSaveChosen);
    connect(cancel, &QPushButton::clicked, this, &ClosePrompt::cancelChosen);

    // A dialog starts hidden even inside a widget; it shows with the backdrop.
    box_->show();
    window->installEventFilter(this);
    setGeometry(window->rect());
    hide();
}

void ClosePrompt::setOpen(bool open) {
    if (open == isVisible()) return;
    setVisible(open);
    if (open) {
        raise();
        placeBox();
    }
}

bool ClosePrompt::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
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
