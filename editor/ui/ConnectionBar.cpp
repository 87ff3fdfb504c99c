#include "editor/ui/ConnectionBar.h"

#include "editor/ui/ConnectionIndicator.h"
#include "editor/ui/NumberField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

namespace orvane::ui {

namespace {

QFrame* fieldGroup(QWidget* parent, int spacing) {
    auto* group = new QFrame(parent);
    group->setProperty("orvaneRole", "fieldGroup");
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(spacing);
    return group;
}

}  // namespace

StatusDot::StatusDot(QWidget* parent) : QWidget(parent) {
    setProperty("orvaneRole", "statusDot");
    setProperty("connected", false);
    setFixedSize(8, 8);
}

void StatusDot::setConnected(bool connected) {
    if (connected == connected_) return;
    connected_ = connected;
    setProperty("connected", connected);
    style()->unpolish(this);
    style()->polish(this);
    update();
}

QColor StatusDot::colour() const {
    return QColor(QString::fromLatin1(connected_ ? kConnectedColour : kDisconnectedColour));
}

void StatusDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour());
    painter.drawEllipse(rect());
}

ConnectionBar::ConnectionBar(link::ConnectionController& connection, QWidget* parent)
    : QFrame(parent), connection_(connection) {
    setProperty("orvaneRole", "panel");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);

    // Address: label, field, button.
    QFrame* addressGroup = fieldGroup(this, 8);
    auto* addressLabel = new QLabel(QStringLiteral("ATEM IP address"), addressGroup);
    address_ = new QLineEdit(addressGroup);
    address_->setAccessibleName(QStringLiteral("ATEM IP address"));
    address_->setMaxLength(15);
    address_->setInputMethodHints(Qt::ImhPreferNumbers);
    address_->setPlaceholderText(QStringLiteral("192.168.1.100"));
    // About 15 characters wide, plus the field's inner margin and border.
    address_->setMinimumWidth(address_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 15 + 16);
    address_->setText(connection_.switcherAddress());
    addressLabel->setBuddy(address_);
    connect_ = new QPushButton(QStringLiteral("Connect"), addressGroup);
    addressGroup->layout()->addWidget(addressLabel);
    static_cast<QHBoxLayout*>(addressGroup->layout())->addWidget(address_, 1);
    addressGroup->layout()->addWidget(connect_);

    // Connection state: dot and text.
    QFrame* stateGroup = fieldGroup(this, 7);
    dot_ = new StatusDot(stateGroup);
    indicatorText_ = new QLabel(stateGroup);
    indicatorText_->setProperty("orvaneRole", "secondaryText");
    stateGroup->layout()->addWidget(dot_);
    static_cast<QHBoxLayout*>(stateGroup->layout())->addWidget(indicatorText_, 1);

    // Animation rate: label, number field, unit.
    QFrame* rateGroup = fieldGroup(this, 6);
    auto* rateLabel = new QLabel(QStringLiteral("Animation rate"), rateGroup);
    rate_ = new NumberField(rateGroup);
    rate_->setAccessibleName(QStringLiteral("Animation frame rate"));
    rate_->setRange(1, 60);
    rate_->setStep(1);
    rate_->setValue(connection_.animationRate());
    rateLabel->setBuddy(rate_);
    auto* unit = new QLabel(QStringLiteral("Hz"), rateGroup);
    rateGroup->layout()->addWidget(rateLabel);
    rateGroup->layout()->addWidget(rate_);
    rateGroup->layout()->addWidget(unit);
    rateGroup->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    row->addWidget(addressGroup);
    row->addWidget(stateGroup, 1);
    row->addWidget(rateGroup, 0, Qt::AlignLeft);

    connect(address_, &QLineEdit::textEdited, this,
            [this](const QString& text) { connection_.editSwitcherAddress(text); });
    connect(address_, &QLineEdit::textChanged, this, [this] { updateButton(); });
    // Enter connects whatever the button's state, with the text as it stands.
    connect(address_, &QLineEdit::returnPressed, this, [this] { connection_.connectSwitcher(address_->text()); });
    connect(connect_, &QPushButton::clicked, this, [this] { connection_.connectSwitcher(address_->text()); });
    connect(rate_, &NumberField::valueEdited, this, [this](double hz) { connection_.changeAnimationRate(hz); });

    connect(&connection_, &link::ConnectionController::switcherAddressChanged, this, [this](const QString& address) {
        if (address_->text() != address) address_->setText(address);
    });
    connect(&connection_, &link::ConnectionController::animationRateChanged, this,
            [this](int hz) { rate_->setValue(hz); });
    connect(&connection_, &link::ConnectionController::statusChanged, this, [this] { showIndicator(); });
    connect(&connection_, &link::ConnectionController::connectingChanged, this, [this] {
        showIndicator();
        updateButton();
    });

    showIndicator();
    updateButton();
}

void ConnectionBar::showIndicator() {
    const IndicatorLook look = indicatorLook(connection_.status(), connection_.connecting());
    indicatorText_->setText(look.text);
    dot_->setConnected(look.connected);
}

void ConnectionBar::updateButton() {
    connect_->setText(connection_.connecting() ? QStringLiteral("Connecting") : QStringLiteral("Connect"));
    connect_->setEnabled(!address_->text().trimmed().isEmpty() && !connection_.connecting());
}

}  // namespace orvane::ui
