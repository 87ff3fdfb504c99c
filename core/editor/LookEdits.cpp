/*
 * Converts look numbers between stored integers and shown units, and edits the optional art and
 * border in the model's state. The four setters hand a member pointer to one of two templates,
 * which change the state in place and then commit it, or return without committing when nothing
 * would change.
 */
#include "core/editor/LookEdits.h"

#include "core/geometry/BoxModel.h"

#include <algorithm>
#include <cmath>

namespace orvane::presets {

double shownLookValue(int stored, LookScale scale) { return double(stored) / scale.scale; }

int storedLookValue(double shown, LookScale scale) {
    // NaN would pass through std::clamp unchanged and has no integer value to round to.
    if (std::isnan(shown)) return scale.minimum;
    // Clamping before rounding keeps a huge typed number from overflowing the int.
    const double stored = std::clamp(shown * scale.scale, double(scale.minimum), double(scale.maximum));
    return std::min(geometry::roundHalfUp(stored), scale.maximum);
}

namespace {

template <typename Part>
void setCarried(EditorModel& model, std::optional<Part> geometry::SuperSourceLook::*part, bool carried,
                const Part& start) {
    std::optional<Part>& held = model.editableState().look.*part;
    // Asking again for a part already carried must not overwrite its values with start.
    if (held.has_value() == carried) return;
    if (carried) held = start;
    else held.reset();
    model.commitEdit();
}

template <typename Part>
void setPart(EditorModel& model, std::optional<Part> geometry::SuperSourceLook::*part, const Part& value) {
    std::optional<Part>& held = model.editableState().look.*part;
    if (!held || *held == value) return;
    held = value;
    model.commitEdit();
}

}  // namespace

void setArtCarried(EditorModel& model, bool carried, const geometry::SuperSourceArt& start) {
    setCarried(model, &geometry::SuperSourceLook::art, carried, start);
}

void setBorderCarried(EditorModel& model, bool carried, const geometry::SuperSourceBorder& start) {
    setCarried(model, &geometry::SuperSourceLook::border, carried, start);
}

void setArt(EditorModel& model, const geometry::SuperSourceArt& art) {
    setPart(model, &geometry::SuperSourceLook::art, art);
}

void setBorder(EditorModel& model, const geometry::SuperSourceBorder& border) {
    setPart(model, &geometry::SuperSourceLook::border, border);
}

}  // namespace orvane::presets
