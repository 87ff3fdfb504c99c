#include "editor/presets/LoadPreset.h"

namespace orvane::presets {

QCoro::Task<Result<void>> loadPreset(EditorModel& model, link::DaemonClient& client, QString id,
                                     OperationErrorSlot operationError) {
    if (operationError) operationError(QString());
    const Result<link::Json> fetched = co_await client.getPreset(std::move(id));
    if (!fetched) {
        if (operationError) operationError(QString::fromStdString(fetched.error()));
        co_return Error{fetched.error()};
    }
    Result<void> loaded = model.loadPresetRecord(*fetched);
    if (!loaded && operationError) operationError(QString::fromStdString(loaded.error()));
    co_return loaded;
}

}  // namespace orvane::presets
