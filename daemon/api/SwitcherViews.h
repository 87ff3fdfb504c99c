#pragma once

// The switcher as the answers and the event stream both show it.

#include <string>

#include <nlohmann/json.hpp>

#include "daemon/store/PresetLibrary.h"
#include "daemon/switcher/SwitcherLink.h"

namespace orvane::daemon {

// mode, connection, productIdentifier when known, libraryWarning when the library has
// one, updatedAt.
nlohmann::ordered_json statusBody(const SwitcherStatus& status, const std::string& libraryWarning,
                                  const std::string& updatedAt);

// verifiedPresetIds: the presets whose layout the connected switcher shows, in library order.
nlohmann::ordered_json companionBody(const SwitcherLink& link, const PresetLibrary& library);

}  // namespace orvane::daemon
