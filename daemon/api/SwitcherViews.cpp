#include "daemon/api/SwitcherViews.h"

namespace orvane::daemon {

nlohmann::ordered_json statusBody(const SwitcherStatus& status, const std::string& libraryWarning,
                                  const std::string& updatedAt) {
    nlohmann::ordered_json body;
    body["mode"] = status.mode;
    body["connection"] = connectionText(status.connection);
    if (!status.productIdentifier.empty()) body["productIdentifier"] = status.productIdentifier;
    if (!libraryWarning.empty()) body["libraryWarning"] = libraryWarning;
    body["updatedAt"] = updatedAt;
    return body;
}

nlohmann::ordered_json companionBody(const SwitcherLink& link, const PresetLibrary& library) {
    nlohmann::ordered_json ids = nlohmann::ordered_json::array();
    if (link.connected()) {
        if (const auto boxes = link.superSourceBoxes(0)) {
            for (const std::string& id : library.idsWithLayout(*boxes)) ids.push_back(id);
        }
    }
    nlohmann::ordered_json body;
    body["verifiedPresetIds"] = std::move(ids);
    return body;
}

}  // namespace orvane::daemon
