/*
 * Any one of three flags is enough, two from the model and one from the connection; nothing is
 * cached.
 */
#include "editor/show/ShowModified.h"

#include "core/editor/EditorModel.h"
#include "editor/link/ConnectionController.h"

namespace orvane::show {

bool showModified(const presets::EditorModel& model, const link::ConnectionController& connection) {
    return model.editorModified() || model.libraryModified() || connection.settingsModified();
}

}  // namespace orvane::show
