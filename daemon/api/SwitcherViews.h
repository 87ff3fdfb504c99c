#pragma once

// The switcher as the answers and the event stream both show it.

#include <string>
#include <unordered_map>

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

// The SuperSource each preset was last recalled on live, by preset id.
using RecalledOn = std::unordered_map<std::string, int>;

// verifiedPresetIds: the presets whose layout the connected switcher shows, in library
// order; each on the SuperSource it was last recalled on, one never recalled on any.
nlohmann::ordered_json companionBody(const SwitcherLink& link, const PresetLibrary& library,
                                     const RecalledOn& recalledOn);

// A boxes event: the SuperSource's boxes, named by its id (as in the state answer) and by
// superSourceId.
nlohmann::ordered_json boxesEvent(int superSourceId, const SuperSourceBoxes& boxes);

}  // namespace orvane::daemon
