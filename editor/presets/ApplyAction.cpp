/*
 * Sends the current preset's layout to the daemon as a recall and publishes the outcome.
 * applyLayout clears the previous error and summary, builds the request from the model and
 * connection, then suspends until the client answers. A failure ends in the shared error slots, a
 * success in the recall summary. The setters signal only real changes.
 */
#include "editor/presets/ApplyAction.h"

#include "core/editor/PresetRecords.h"
#include "editor/widgets/ErrorSlots.h"

namespace orvane::ui {

QString recallSummaryText(bool live, int changedBoxes) {
    return QStringLiteral("%1 recall completed: %2 box%3 changed")
        .arg(live ? QStringLiteral("Live") : QStringLiteral("Mock"))
        .arg(changedBoxes)
        .arg(changedBoxes == 1 ? QString() : QStringLiteral("es"));
}

ApplyAction::ApplyAction(presets::EditorModel& model, link::DaemonClient& client,
                         link::ConnectionController& connection, ErrorSlots& errors, QObject* parent)
    : QObject(parent), model_(model), client_(client), connection_(connection), errors_(errors) {}

ApplyAction::~ApplyAction() = default;

bool ApplyAction::available() const { return model_.currentPresetId().has_value(); }

void ApplyAction::setRecallSummary(const QString& summary) {
    if (recallSummary_ == summary) return;
    recallSummary_ = summary;
    emit recallSummaryChanged(summary);
}

void ApplyAction::setOnAir(bool onAir) {
    if (onAir_ == onAir) return;
    onAir_ = onAir;
    emit onAirChanged(onAir_);
}

QCoro::Task<> ApplyAction::applyLayout() {
    // Held in the coroutine's frame, this tells after the wait whether the object still exists; no
    // member may be touched before that check.
    std::weak_ptr<int> alive = alive_;
    if (!available() || !connection_.status()) co_return;
    // Read once, so the summary names the mode that was sent even if it changes during the wait.
    const bool isLive = live();
    errors_.setOperationError({});
    // Cleared before the wait, so a failed recall does not leave an earlier success showing.
    setRecallSummary({});

    link::RecallRequest request;
    request.presetId = QString::fromStdString(*model_.currentPresetId());
    request.live = isLive;
    request.superSource = presets::superSourceBlock(model_.state().poses, model_.state().look);
    request.motion = motion::writeMotionSettings(presets::motionBlock(model_.state()));
    request.superSourceId = connection_.superSourceIdToSend();
    const Result<link::RecallResult> recalled = co_await client_.recallLayout(std::move(request));
    if (alive.expired()) co_return;
    if (!recalled) {
        errors_.setOperationError(QString::fromStdString(recalled.error()));
        co_return;
    }
    setRecallSummary(recallSummaryText(isLive, recalled->changedBoxes()));
}

}  // namespace orvane::ui
