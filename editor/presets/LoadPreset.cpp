/*
 * Fetches a preset through the client and loads it into the editor model, giving any failure of
 * either step both to the error slot and to the caller.
 */
#include "editor/presets/LoadPreset.h"

#include <QPointer>

namespace orvane::presets {

QCoro::Task<Result<void>> loadPreset(EditorModel& model, link::DaemonClient& client, QString id,
                                     OperationErrorSlot operationError, const QObject* owner) {
    const QPointer<const QObject> alive(owner);
    if (operationError) operationError(QString());
    const Result<link::Json> fetched = co_await client.getPreset(std::move(id));
    // Must come before any use of model, a reference that may have died with its owner during the
    // wait.
    if (!alive) co_return Error{"The editor closed before the preset arrived"};
    if (!fetched) {
        if (operationError) operationError(QString::fromStdString(fetched.error()));
        co_return Error{fetched.error()};
    }
    Result<void> loaded = model.loadPresetRecord(*fetched);
    if (!loaded && operationError) operationError(QString::fromStdString(loaded.error()));
    co_return loaded;
}

}  // namespace orvane::presets
