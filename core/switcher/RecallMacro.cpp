#include "core/switcher/RecallMacro.h"

#include <algorithm>

namespace orvane::switcher {

namespace {

using geometry::SuperSourceArt;
using geometry::SuperSourceBorder;
using geometry::SuperSourceLook;
using K = MacroOpKind;

constexpr int kLongestSleep = 0xffff;  // a sleep's frames are 16 bits

// Appends the ops that take the switcher from was to now; with nothing for was, every field.
// A switch turned off goes first and one turned on last, so that nothing shows half set
// should the switcher show the ops between two sleeps over more than one frame.
class OpWriter {
public:
    OpWriter(MacroOps& out, int superSource) : out_(out), superSource_(superSource) {}

    void box(const std::optional<SuperSourceBox>& was, const SuperSourceBox& now) {
        const int i = now.id;
        const bool whole = !was;
        const bool cropped = isCropped(now);
        const bool enabledChanges = whole || was->enabled != now.enabled;
        const bool croppedChanges = whole || isCropped(*was) != cropped;
        if (!now.enabled && enabledChanges) put(K::BoxEnabled, i, 0);
        if (!cropped && croppedChanges) put(K::BoxCropped, i, 0);
        field(K::BoxSource, i, whole, was ? was->source : 0, now.source);
        field(K::BoxX, i, whole, was ? was->x : 0, now.x);
        field(K::BoxY, i, whole, was ? was->y : 0, now.y);
        field(K::BoxSize, i, whole, was ? was->size : 0, now.size);
        field(K::BoxCropTop, i, whole, was ? was->cropTop : 0, now.cropTop);
        field(K::BoxCropBottom, i, whole, was ? was->cropBottom : 0, now.cropBottom);
        field(K::BoxCropLeft, i, whole, was ? was->cropLeft : 0, now.cropLeft);
        field(K::BoxCropRight, i, whole, was ? was->cropRight : 0, now.cropRight);
        if (cropped && croppedChanges) put(K::BoxCropped, i, 1);
        if (now.enabled && enabledChanges) put(K::BoxEnabled, i, 1);
    }

    void art(const std::optional<SuperSourceArt>& was, const SuperSourceArt& now) {
        const bool whole = !was;
        const SuperSourceArt w = was.value_or(SuperSourceArt{});
        field(K::ArtKeySource, 0, whole, w.keySource, now.keySource);
        field(K::ArtFillSource, 0, whole, w.fillSource, now.fillSource);
        field(K::ArtForeground, 0, whole, int(w.option), int(now.option));
        field(K::ArtPreMultiplied, 0, whole, w.preMultiplied, now.preMultiplied);
        field(K::ArtClip, 0, whole, w.clip, now.clip);
        field(K::ArtGain, 0, whole, w.gain, now.gain);
        field(K::ArtInvertKey, 0, whole, w.invertKey, now.invertKey);
    }

    void border(const std::optional<SuperSourceBorder>& was, const SuperSourceBorder& now) {
        const bool whole = !was;
        const SuperSourceBorder w = was.value_or(SuperSourceBorder{});
        const bool enabledChanges = whole || w.enabled != now.enabled;
        if (!now.enabled && enabledChanges) put(K::BorderEnabled, 0, 0);
        field(K::BorderBevel, 0, whole, int(w.bevel), int(now.bevel));
        field(K::BorderOuterWidth, 0, whole, w.outerWidth, now.outerWidth);
        field(K::BorderInnerWidth, 0, whole, w.innerWidth, now.innerWidth);
        field(K::BorderOuterSoftness, 0, whole, w.outerSoftness, now.outerSoftness);
        field(K::BorderInnerSoftness, 0, whole, w.innerSoftness, now.innerSoftness);
        field(K::BorderBevelPosition, 0, whole, w.bevelPosition, now.bevelPosition);
        field(K::BorderBevelSoftness, 0, whole, w.bevelSoftness, now.bevelSoftness);
        field(K::BorderHue, 0, whole, w.hue, now.hue);
        field(K::BorderSaturation, 0, whole, w.saturation, now.saturation);
        field(K::BorderLuma, 0, whole, w.luma, now.luma);
        field(K::LightDirection, 0, whole, w.lightDirection, now.lightDirection);
        field(K::LightAltitude, 0, whole, w.lightAltitude, now.lightAltitude);
        if (now.enabled && enabledChanges) put(K::BorderEnabled, 0, 1);
    }

private:
    void put(K kind, int index, int value) { out_.push_back({kind, superSource_, index, value}); }
    void field(K kind, int index, bool whole, int was, int now) {
        if (whole || was != now) put(kind, index, now);
    }

    MacroOps& out_;
    int superSource_;
};

// What the macro has set so far, and the ops that move it on.
class MacroWriter {
public:
    MacroWriter(MacroOps& out, int superSource) : out_(out), superSource_(superSource) {}

    // Every field of the boxes, and of the parts of the look given.
    void whole(const motion::RecallBoxes& boxes, const SuperSourceLook& look) {
        flushSleep();
        OpWriter writer(out_, superSource_);
        if (look.art) writer.art(std::nullopt, *look.art);
        if (look.border) writer.border(std::nullopt, *look.border);
        for (const SuperSourceBox& box : boxes) writer.box(std::nullopt, box);
        boxes_ = boxes;
        look_ = look;
    }

    // The fields of a frame that differ from what is set. The look goes first, as the live
    // recall sends it ahead of the boxes of its frame. A frame that changes nothing adds its
    // time to the next sleep instead of a sleep of its own.
    void frame(const motion::RecallFrame& f) {
        MacroOps ops;
        OpWriter writer(ops, superSource_);
        if (f.look.art && f.look.art != look_.art) writer.art(look_.art, *f.look.art);
        if (f.look.border && f.look.border != look_.border) writer.border(look_.border, *f.look.border);
        if (f.look.art) look_.art = f.look.art;
        if (f.look.border) look_.border = f.look.border;
        for (std::size_t i = 0; i < f.boxes.size(); ++i) {
            if (!f.boxes[i] || *f.boxes[i] == boxes_[i]) continue;
            writer.box(boxes_[i], *f.boxes[i]);
            boxes_[i] = *f.boxes[i];
        }
        if (ops.empty()) return;
        flushSleep();
        out_.insert(out_.end(), ops.begin(), ops.end());
    }

    void sleep(std::int64_t frames) { pendingFrames_ += frames; }

private:
    void flushSleep() {
        while (pendingFrames_ > 0) {
            const auto frames = static_cast<int>(std::min<std::int64_t>(pendingFrames_, kLongestSleep));
            out_.push_back({K::Sleep, 0, 0, frames});
            pendingFrames_ -= frames;
        }
    }

    MacroOps& out_;
    int superSource_;
    motion::RecallBoxes boxes_{};
    SuperSourceLook look_;
    std::int64_t pendingFrames_ = 0;
};

motion::RecallBoxes inRange(motion::RecallBoxes boxes) {
    for (SuperSourceBox& box : boxes) box = geometry::inSwitcherRange(box);
    return boxes;
}

SuperSourceLook inRange(SuperSourceLook look) {
    if (look.art) look.art = geometry::inSwitcherRange(*look.art);
    if (look.border) look.border = geometry::inSwitcherRange(*look.border);
    return look;
}

double frameMs(std::int64_t k, motion::FrameRate rate) { return double(motion::frameStartNs(k, rate)) / 1e6; }

}  // namespace

Result<RecallMacro> recallMacro(const MacroLayout& start, const MacroLayout& target,
                                const std::optional<motion::MotionSettings>& motion, const RecallMacroOptions& options) {
    const int n = options.everyNthFrame;
    if (n < kMinEveryNthFrame || n > kMaxEveryNthFrame) return Error{"everyNthFrame must be 1 to 4"};
    if (options.rate.numerator <= 0 || options.rate.denominator <= 0) return Error{"The switcher's frame rate is unknown"};
    if (options.superSourceId != 0 && options.generation == Generation::Before8) {
        return Error{"SuperSource " + std::to_string(options.superSourceId) +
                     " can go into a macro only on a switcher of firmware 8.0 or later"};
    }
    const motion::RecallBoxes from = inRange(start.boxes);
    const motion::RecallBoxes to = inRange(target.boxes);
    const SuperSourceLook toLook = inRange(target.look);

    RecallMacro macro;
    MacroWriter writer(macro.ops, options.superSourceId);
    if (!motion) {
        writer.whole(to, toLook);
        return macro;
    }
    const motion::RecallMotion moves = motion::recallMotion(from, to, inRange(start.look), toLook, *motion);

    // The last frame is the first whose start is not before the end, as on the live clock.
    const std::int64_t endNs = motion::lengthNs(moves.endMs);
    if (moves.endMs / 1000 * options.rate.hz() > double(kMacroFramesLimit)) {
        return Error{"The motion lasts longer than a macro may: at most " + std::to_string(kMacroFramesLimit) +
                     " frames of the switcher's video mode"};
    }
    std::int64_t last = 1;
    while (motion::frameStartNs(last, options.rate) < endNs) ++last;

    // Frame 0 is the whole start layout, with the art and border as they start.
    writer.whole(from, motion::recallFrameAt(moves, 0).look);
    std::int64_t written = 0;
    for (std::int64_t k = n; k < last; k += n) {
        writer.sleep(k - written);
        writer.frame(motion::recallFrameAt(moves, frameMs(k, options.rate)));
        written = k;
    }
    writer.sleep(last - written);
    writer.whole(to, toLook);
    macro.frames = last;
    macro.durationMs = frameMs(last, options.rate);
    return macro;
}

}  // namespace orvane::switcher
