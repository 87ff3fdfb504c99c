/*
 * Edits the model's transition duration and starts the preview or the apply. The duration travels
 * through numbers_, which is bound to a read of the model and to a write that commits the edit;
 * the two buttons hand their clicks to the preview and apply objects. Those objects decide what
 * the buttons may do, so Preview is refreshed from runningChanged, and Apply from the connection,
 * the apply action and the model's BindingChanged. The constructor ends by setting all three once,
 * without waiting for a signal.
 */
#include "editor/ui/canvas/TransitionControls.h"

#include "editor/link/ConnectionController.h"
#include "editor/presets/ApplyAction.h"
#include "editor/ui/canvas/CanvasPreview.h"
#include "editor/widgets/NumberField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace orvane::canvas {

namespace {

QLabel* unitLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("transitionUnit"));
    return label;
}

QPushButton* actionButton(const QString& text, const char* role, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setProperty("orvaneRole", role);
    button->setObjectName(QStringLiteral("transitionAction"));
    return button;
}

}  // namespace

TransitionControls::TransitionControls(presets::EditorModel& model, CanvasPreview& preview, ui::ApplyAction& apply,
                                       link::ConnectionController& connection, QWidget* parent)
    : QWidget(parent), model_(model), applyAction_(apply) {
    setAccessibleName(QStringLiteral("Preset transition"));
    // More specific than the theme's label, field and button rules, which these must beat.
    setStyleSheet(QStringLiteral(
        "QLabel#transitionUnit { color: #9db1c0; font-size: 10px; }"
        "QLineEdit#transitionDuration { color: #f7c85c; background: #0c151d; border: 1px solid #3a5160;"
        // 48 pixels across: the content width given here plus padding and border.
        " border-radius: 3px; min-width: 38px; max-width: 38px; padding: 3px 4px; }"
        "QLineEdit#transitionDuration:focus { border-color: #38bdf8; }"
        "QPushButton#transitionAction { color: #111923; font-size: 11px; padding: 5px 8px; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    QLabel* label = unitLabel(QStringLiteral("Transition"), this);
    duration_ = new ui::NumberField(this);
    duration_->setObjectName(QStringLiteral("transitionDuration"));
    duration_->setAccessibleName(QStringLiteral("Preset transition duration"));
    duration_->setMinimum(0);
    duration_->setStep(50);
    // 38 of content, 4 + 4 of padding and 1 + 1 of border in the style sheet make the same 48, so
    // the two must be changed together.
    duration_->setFixedWidth(48);
    label->setBuddy(duration_);
    row->addWidget(label);
    row->addWidget(duration_);
    row->addWidget(unitLabel(QStringLiteral("ms"), this));
    row->addSpacing(4);

    preview_ = actionButton(QStringLiteral("Preview"), "positive", this);
    preview_->setToolTip(QStringLiteral("Preview the current editor layout"));
    apply_ = actionButton(QStringLiteral("Apply"), "negative", this);
    row->addWidget(preview_);
    row->addWidget(apply_);

    numbers_.bind(
        duration_, [this] { return model_.state().transitionDurationMs; },
        [this](double ms) {
            // The new duration has to be in the state before commitEdit ends the edit.
            model_.editableState().transitionDurationMs = ms;
            model_.commitEdit();
        });
    connect(preview_, &QPushButton::clicked, &preview, &CanvasPreview::startPreview);
    // Preview is disabled while a preview runs, so a second click here cannot start another on top
    // of it.
    connect(&preview, &CanvasPreview::runningChanged, preview_, [this](bool running) { preview_->setEnabled(!running); });
    connect(apply_, &QPushButton::clicked, &apply, [&apply] { apply.applyLayout(); });
    // What syncApply reads can change without the model, so the connection and the apply action
    // are watched as well as the binding.
    connect(&connection, &link::ConnectionController::statusChanged, this, [this] { syncApply(); });
    connect(&apply, &ui::ApplyAction::onAirChanged, this, [this] { syncApply(); });

    subscription_ = model_.subscribe([this](unsigned changes) {
        // changes is a set of flags and one notice can carry both, so each is tested on its own.
        if (changes & presets::ContentChanged) numbers_.show();
        if (changes & presets::BindingChanged) syncApply();
    });
    numbers_.show();
    syncApply();
    preview_->setEnabled(!preview.running());
}

TransitionControls::~TransitionControls() { model_.unsubscribe(subscription_); }

void TransitionControls::syncApply() {
    // Enabling and tooltip are set independently: a disabled button still gets the text for its
    // current state. Being on air counts only together with live; on air without live gives the
    // mock text.
    apply_->setEnabled(applyAction_.available());
    // The tooltip says what the recall will be: live when the daemon drives a switcher, and
    // seen by the audience while the SuperSource is on program.
    if (applyAction_.live() && applyAction_.onAir()) apply_->setToolTip(QStringLiteral("Apply live: the SuperSource is on air"));
    else apply_->setToolTip(applyAction_.live() ? QStringLiteral("Apply the selected layout to the ATEM")
                                                : QStringLiteral("Apply to mock ATEM"));
}

}  // namespace orvane::canvas
