#pragma once

namespace orvane::presets {
class EditorModel;
}
namespace orvane::link {
class ConnectionController;
}

namespace orvane::show {

// Whether the show holds changes that no show file has: an edited layout, a changed
// library or changed daemon settings.
bool showModified(const presets::EditorModel& model, const link::ConnectionController& connection);

}  // namespace orvane::show
