/*
 * Plays a macro's ops into one running Shown and copies it for every frame that passes, so that a
 * test can compare any frame with what the motion computes. replay walks the ops in order: apply
 * writes a field at once, and only a sleep lets frames pass. The SuperSource an op names is
 * ignored, so the ops must all belong to one.
 */
#pragma once

// What a switcher shows while it plays a macro, frame by frame: the ops applied in order,
// a sleep of N frames holding what they set for N frames.

#include <array>
#include <vector>

#include "core/geometry/ArtAndBorder.h"
#include "core/switcher/AtemCommands.h"
#include "core/switcher/MacroOps.h"

namespace orvane::switcher::testing {

struct Shown {
    Shown() {
        // No op sets a box's id, so each box gets its index here.
        for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i].box.id = static_cast<int>(i);
    }

    std::array<BoxParams, 4> boxes{};
    geometry::SuperSourceArt art;
    geometry::SuperSourceBorder border;

    // The boxes as they show: a crop counts only while cropping is on.
    std::array<SuperSourceBox, 4> shownBoxes() const {
        std::array<SuperSourceBox, 4> out;
        for (std::size_t i = 0; i < 4; ++i) out[i] = shownBox(boxes[i]);
        return out;
    }
};

inline void apply(Shown& s, const MacroOp& op) {
    using K = MacroOpKind;
    // Ops of the art and border pass here too and leave p and b unused. The modulo keeps the index
    // within the array: 5 lands on box 1.
    auto& p = s.boxes[static_cast<std::size_t>(op.index) % 4];
    auto& b = p.box;
    const int v = op.value;
    switch (op.kind) {
        case K::BoxEnabled: b.enabled = v != 0; break;
        case K::BoxSource: b.source = v; break;
        case K::BoxX: b.x = v; break;
        case K::BoxY: b.y = v; break;
        case K::BoxSize: b.size = v; break;
        // The switch lies beside the box, so crop values set while it is off are kept and show
        // once it turns on.
        case K::BoxCropped: p.cropped = v != 0; break;
        case K::BoxCropTop: b.cropTop = v; break;
        case K::BoxCropBottom: b.cropBottom = v; break;
        case K::BoxCropLeft: b.cropLeft = v; break;
        case K::BoxCropRight: b.cropRight = v; break;
        case K::ArtKeySource: s.art.keySource = v; break;
        case K::ArtFillSource: s.art.fillSource = v; break;
        case K::ArtForeground: s.art.option = static_cast<geometry::ArtOption>(v); break;
        case K::ArtPreMultiplied: s.art.preMultiplied = v != 0; break;
        case K::ArtClip: s.art.clip = v; break;
        case K::ArtGain: s.art.gain = v; break;
        case K::ArtInvertKey: s.art.invertKey = v != 0; break;
        case K::BorderEnabled: s.border.enabled = v != 0; break;
        case K::BorderHue: s.border.hue = v; break;
        case K::BorderSaturation: s.border.saturation = v; break;
        case K::BorderLuma: s.border.luma = v; break;
        case K::BorderBevel: s.border.bevel = static_cast<geometry::BorderBevel>(v); break;
        case K::BorderOuterWidth: s.border.outerWidth = v; break;
        case K::BorderInnerWidth: s.border.innerWidth = v; break;
        case K::BorderOuterSoftness: s.border.outerSoftness = v; break;
        case K::BorderInnerSoftness: s.border.innerSoftness = v; break;
        case K::BorderBevelPosition: s.border.bevelPosition = v; break;
        case K::BorderBevelSoftness: s.border.bevelSoftness = v; break;
        case K::LightDirection: s.border.lightDirection = v; break;
        case K::LightAltitude: s.border.lightAltitude = v; break;
        case K::ProgramInput:
        case K::PreviewInput:
        case K::Sleep:
        case K::UserWait: break;
    }
}

// What shows in each frame, from frame 0 to the one that the last op lands in.
inline std::vector<Shown> replay(const MacroOps& ops, Shown shown = {}) {
    std::vector<Shown> frames;
    for (const MacroOp& op : ops) {
        if (op.kind != MacroOpKind::Sleep) {
            apply(shown, op);
            continue;
        }
        // Ops A, Sleep 2, B give the frames A, A, B. A sleep of 0 adds none, so the ops around it
        // land in the same frame.
        for (int i = 0; i < op.value; ++i) frames.push_back(shown);
    }
    // The ops after the last sleep show here, so the result has one frame more than was slept and
    // is never empty.
    frames.push_back(shown);
    return frames;
}

}  // namespace orvane::switcher::testing
