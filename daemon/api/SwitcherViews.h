#pragma once

// The switcher as the answers and the event stream both show it.

#include <string>

#include <nlohmann/json.hpp>

#include "daemon/store/PresetLibrary.h"
#include "daemon/switcher/SwitcherLink.h"

namespace orvane::daemon {

// mode, connection, productIdentifier when known, libraryWarning when the library has
// one, onAir (see onAirBlock), updatedAt.
nlohmann::ordered_json statusBody(const SwitcherStatus& status, const std::string& libraryWarning,
                                  const nlohmann::ordered_json& onAir, const std::string& updatedAt);

// What the switcher puts on air: mixEffects (id, program, preview), tally (program and
// preview: the sources with that tally, ascending) and superSources (id, onProgram,
// onPreview, and inputs: those on air through it). Empty lists while not connected.
nlohmann::ordered_json onAirBlock(const SwitcherLink& link);

// verifiedPresetIds: the presets whose layout the connected switcher shows, in library order.
nlohmann::ordered_json companionBody(const SwitcherLink& link, const PresetLibrary& library);

}  // namespace orvane::daemon
