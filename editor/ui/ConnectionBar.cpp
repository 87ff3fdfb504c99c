#include "editor/ui/ConnectionBar.h"

#include "editor/ui/ConnectionIndicator.h"
#include "editor/widgets/NumberField.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QValidator>
#include <algorithm>

namespace orvane::ui {

namespace {

constexpr int kMargin = 12;
constexpr int kGap = 10;
constexpr int kAddressTypedLength = 15;

// Typing stops at 15 characters, but an address set from code (the daemon's settings, a
// show) is shown whole, and a longer one can still be shortened: only an edit that makes
// an over-long text longer is refused. QLineEdit's own limit would cut the set text.
class AddressLength : public QValidator {
public:
    explicit AddressLength(QLineEdit* field) : QValidator(field) {
        // The field's text is already the edited one while it is validated.
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { shownLength_ = text.size(); });
    }
    State validate(QString& input, int&) const override {
        const bool growsTooLong = input.size() > kAddressTypedLength && input.size() > shownLength_;
        return growsTooLong ? Invalid : Acceptable;
    }

private:
    qsizetype shownLength_ = 0;
};

// How many rows the three groups need at a width: one row when their minimum widths fit
// side by side, else the address above the other two, else one group per row.
int rowsFor(int available, int address, int state, int rate) {
    if (address + state + rate + 2 * kGap <= available) return 1;
    if (address <= available && state + rate + kGap <= available) return 2;
    return 3;
}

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
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    grid_->setSpacing(kGap);
    // Columns auto, flexible, auto: the connection state takes the free width.
    grid_->setColumnStretch(1, 1);

    // Address: label, field, button; the field gives way first.
    addressGroup_ = fieldGroup(this, 8);
    auto* addressLabel = new QLabel(QStringLiteral("ATEM IP address"), addressGroup_);
    address_ = new QLineEdit(addressGroup_);
    address_->setAccessibleName(QStringLiteral("ATEM IP address"));
    address_->setValidator(new AddressLength(address_));
    address_->setInputMethodHints(Qt::ImhPreferNumbers);
    address_->setPlaceholderText(QStringLiteral("192.168.1.100"));
    // About 15 characters wide, plus the field's inner margin and border.
    address_->setMinimumWidth(address_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 15 + 16);
    address_->setText(connection_.switcherAddress());
    addressLabel->setBuddy(address_);
    connect_ = new QPushButton(QStringLiteral("Connect"), addressGroup_);
    addressGroup_->layout()->addWidget(addressLabel);
    static_cast<QHBoxLayout*>(addressGroup_->layout())->addWidget(address_, 1);
    addressGroup_->layout()->addWidget(connect_);

    // Connection state: dot and text.
    stateGroup_ = fieldGroup(this, 7);
    dot_ = new StatusDot(stateGroup_);
    indicatorText_ = new QLabel(stateGroup_);
    indicatorText_->setProperty("orvaneRole", "secondaryText");
    startDaemon_ = new QPushButton(QStringLiteral("Start daemon"), stateGroup_);
    startDaemon_->setAccessibleName(QStringLiteral("Start daemon"));
    startDaemon_->setToolTip(QStringLiteral("Start the daemon again"));
    startDaemon_->hide();
    stateGroup_->layout()->addWidget(dot_);
    static_cast<QHBoxLayout*>(stateGroup_->layout())->addWidget(indicatorText_, 1);
    stateGroup_->layout()->addWidget(startDaemon_);

    // Animation rate: label, number field, unit, at their natural width.
    rateGroup_ = fieldGroup(this, 6);
    auto* rateLabel = new QLabel(QStringLiteral("Animation rate"), rateGroup_);
    rate_ = new NumberField(rateGroup_);
    rate_->setAccessibleName(QStringLiteral("Animation frame rate"));
    rate_->setRange(1, 60);
    rate_->setStep(1);
    rate_->setValue(connection_.animationRate());
    rateLabel->setBuddy(rate_);
    auto* unit = new QLabel(QStringLiteral("Hz"), rateGroup_);
    rateGroup_->layout()->addWidget(rateLabel);
    rateGroup_->layout()->addWidget(rate_);
    rateGroup_->layout()->addWidget(unit);
    rateGroup_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    arrangeRows();

    connect(address_, &QLineEdit::textEdited, this,
            [this](const QString& text) { connection_.editSwitcherAddress(text); });
    connect(address_, &QLineEdit::textChanged, this, [this] { updateButton(); });
    // Enter connects whatever the button's state, with the text as it stands.
    connect(address_, &QLineEdit::returnPressed, this, [this] { connection_.connectSwitcher(address_->text()); });
    connect(connect_, &QPushButton::clicked, this, [this] { connection_.connectSwitcher(address_->text()); });
    connect(startDaemon_, &QPushButton::clicked, this, [this] { connection_.startDaemon(); });
    connect(rate_, &NumberField::valueEdited, this, [this](double hz) { connection_.changeAnimationRate(hz); });

    connect(&connection_, &link::ConnectionController::switcherAddressChanged, this, [this](const QString& address) {
        if (address_->text() != address) address_->setText(address);
    });
    connect(&connection_, &link::ConnectionController::animationRateChanged, this,
            [this](int hz) { rate_->setValue(hz); });
    // A refused rate stays in the field while its error stands; once the error is gone the
    // field shows the rate in force again.
    connect(&connection_, &link::ConnectionController::animationRateRefused, this, [this] { rate_->holdEntry(); });
    connect(&connection_, &link::ConnectionController::settingsErrorChanged, this, [this](const QString& message) {
        if (message.isEmpty() && rate_->holdsEntry()) rate_->setValue(connection_.animationRate());
    });
    connect(&connection_, &link::ConnectionController::statusChanged, this, [this] { showIndicator(); });
    connect(&connection_, &link::ConnectionController::connectingChanged, this, [this] {
        showIndicator();
        updateButton();
    });

    showIndicator();
    updateButton();
}

QSize ConnectionBar::minimumSizeHint() const {
    const int widest = std::max({addressGroup_->minimumSizeHint().width(), stateGroup_->minimumSizeHint().width(),
                                 rateGroup_->minimumSizeHint().width()});
    const QMargins frame = contentsMargins();
    return {widest + 2 * kMargin + frame.left() + frame.right(), QFrame::minimumSizeHint().height()};
}

bool ConnectionBar::event(QEvent* event) {
    // A group's minimum width changes with its text and look: the rows may have to change.
    if (event->type() == QEvent::LayoutRequest) arrangeRows();
    return QFrame::event(event);
}

void ConnectionBar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    arrangeRows();
}

void ConnectionBar::arrangeRows() {
    const int rows = rowsFor(contentsRect().width() - 2 * kMargin, addressGroup_->minimumSizeHint().width(),
                             stateGroup_->minimumSizeHint().width(), rateGroup_->minimumSizeHint().width());
    if (rows == rows_) return;
    rows_ = rows;
    for (QWidget* group : {addressGroup_, stateGroup_, rateGroup_}) grid_->removeWidget(group);
    switch (rows) {
    case 1:
        grid_->addWidget(addressGroup_, 0, 0);
        grid_->addWidget(stateGroup_, 0, 1);
        grid_->addWidget(rateGroup_, 0, 2, Qt::AlignLeft);
        break;
    case 2:
        grid_->addWidget(addressGroup_, 0, 0, 1, 3);
        grid_->addWidget(stateGroup_, 1, 0, 1, 2);
        grid_->addWidget(rateGroup_, 1, 2, Qt::AlignLeft);
        break;
    default:
        grid_->addWidget(addressGroup_, 0, 0, 1, 3);
        grid_->addWidget(stateGroup_, 1, 0, 1, 3);
        grid_->addWidget(rateGroup_, 2, 0, 1, 3, Qt::AlignLeft);
        break;
    }
}

void ConnectionBar::showIndicator() {
    const auto daemon = connection_.daemonState();
    const IndicatorLook look = indicatorLook(connection_.status(), connection_.connecting(), daemon);
    indicatorText_->setText(look.text);
    dot_->setConnected(look.connected);
    const auto& status = connection_.status();
    // Only once the daemon the shell started has ended: a second one could not take the port.
    const bool offerStart = connection_.canStartDaemon() && status && status->offline &&
                            daemon == link::ConnectionController::DaemonState::NotRunning;
    // Hidden with the focus, it would hand it on to the rate field.
    if (!offerStart && startDaemon_->hasFocus()) setFocus(Qt::OtherFocusReason);
    startDaemon_->setVisible(offerStart);
}

void ConnectionBar::updateButton() {
    connect_->setText(connection_.connecting() ? QStringLiteral("Connecting") : QStringLiteral("Connect"));
    const bool enabled = !address_->text().trimmed().isEmpty() && !connection_.connecting();
    // A focused button that is disabled hands the focus to the next field (the rate, whose
    // value typing would then change). The bar holds it instead and hands it back.
    if (!enabled && connect_->hasFocus()) {
        setFocus(Qt::OtherFocusReason);
        holdsConnectFocus_ = true;
    }
    connect_->setEnabled(enabled);
    if (enabled && holdsConnectFocus_) {
        holdsConnectFocus_ = false;
        if (hasFocus()) connect_->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace orvane::ui
