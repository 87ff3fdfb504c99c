#pragma once

// A switcher macro's operations ("ops") and their bytes. A macro is its ops end to end, no
// header, count or end mark; each op is a little-endian length and id and a little-endian
// payload, unlike the big-endian commands around it. Ops here carry the switcher's own
// units, as the box and look commands do; the codec writes the panel's units (x / 100,
// size and crops / 1000, ...) as signed 16.16 fixed point where the switcher keeps a
// fraction.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/base/Result.h"
#include "core/switcher/AtemCommands.h"

namespace orvane::switcher {

enum class MacroOpKind : std::uint8_t {
    BoxEnabled, BoxSource, BoxX, BoxY, BoxSize, BoxCropped, BoxCropTop, BoxCropBottom, BoxCropLeft, BoxCropRight,
    ArtKeySource, ArtFillSource, ArtForeground, ArtPreMultiplied, ArtClip, ArtGain, ArtInvertKey,
    BorderEnabled, BorderHue, BorderSaturation, BorderLuma, BorderBevel, BorderOuterWidth, BorderInnerWidth,
    BorderOuterSoftness, BorderInnerSoftness, BorderBevelPosition, BorderBevelSoftness, LightDirection,
    LightAltitude,
    ProgramInput, PreviewInput, Sleep, UserWait,
};

inline constexpr int kMacroOpKinds = static_cast<int>(MacroOpKind::UserWait) + 1;

struct MacroOp {
    MacroOpKind kind = MacroOpKind::Sleep;
    int superSource = 0;  // of box, art and border ops; only 0 exists before 8.0
    int index = 0;        // the box of a box op, the M/E of a program or preview op
    int value = 0;        // in the switcher's units; 0 or 1 for a switch; frames for a sleep
    friend bool operator==(const MacroOp&, const MacroOp&) = default;
};

using MacroOps = std::vector<MacroOp>;

// What an op's value is, for the bytes and for the macro file.
enum class MacroValue { None, Switch, Input, Bevel, Byte, Word, Fraction };
// Which fields besides the value an op has.
enum class MacroOpGroup { Box, Look, MixEffect, Plain };

struct MacroOpInfo {
    MacroOpKind kind;
    MacroOpGroup group;
    std::uint16_t idFrom8;
    std::uint16_t idBefore8;
    MacroValue value;
    int unitsPerPanelUnit;  // a fraction: the switcher's units in one of the panel's
    std::string_view fileName;  // the op's name in the macro file, after the generation's prefix
    std::string_view fileValue;  // the value's attribute in the macro file
};

const MacroOpInfo& macroOpInfo(MacroOpKind kind);

// A value in the switcher's units as the panel's 16.16 fixed point: round(value / units x
// 65536), an exact half away from zero; and back, rounded to the nearest unit.
std::int32_t toFixed(int value, int unitsPerPanelUnit);
int fromFixed(std::int32_t stored, int unitsPerPanelUnit);

std::size_t macroOpLength(Generation generation, const MacroOp& op);
void appendMacroOp(Bytes& out, Generation generation, const MacroOp& op);
Bytes encodeMacro(Generation generation, std::span<const MacroOp> ops);
// The ops of a macro's bytes; a message naming the byte offset when an op is cut short,
// has a length that is not its id's, or an id this program does not know.
Result<MacroOps> decodeMacro(Generation generation, std::span<const std::uint8_t> bytes);

}  // namespace orvane::switcher
