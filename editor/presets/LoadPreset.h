#pragma once

// Loading a preset from the library (the daemon, or the offline store while the daemon
// cannot be reached) into the editor.

#include "editor/link/DaemonClient.h"
#include "core/base/Result.h"
#include "core/editor/EditorModel.h"

#include <QObject>
#include <QString>
#include <functional>

#include <QCoro/QCoroTask>

namespace orvane::presets {

// Where the operator reads an operation's failure; an empty text clears it.
using OperationErrorSlot = std::function<void(const QString& message)>;

// Clears the operation error, fetches the preset, and loads its content, grid settings and
// binding. A failure changes nothing in the editor and leaves its message in the slot.
// `owner` holds the model and the slot: when it has gone by the time the daemon answers (the
// window closed while the daemon was slow), neither is touched. The client must outlive the
// request.
QCoro::Task<Result<void>> loadPreset(EditorModel& model, link::DaemonClient& client, QString id,
                                     OperationErrorSlot operationError, const QObject* owner);

}  // namespace orvane::presets
