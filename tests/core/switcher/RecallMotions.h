/*
 * Builds recalls as data: each row of motions() copies startLayout() and changes only the fields
 * its recall is about, so the others stay as they start. A row's motion names its boxes by
 * live.id, set in entry(). Tests take rows 0 and 1 by position, so new rows belong at the end.
 */
#pragma once

// A start layout with art and border, and a table of recalls from it: entry and exit paths,
// windows, easings, input changes, crops and a moving look.

#include <vector>

#include "core/motion/MotionSettings.h"
#include "core/switcher/RecallMacro.h"

namespace orvane::switcher::testing {

using geometry::SuperSourceArt;
using geometry::SuperSourceBorder;
using motion::BoxMotion;
using motion::MotionSettings;

// Box 2 starts disabled so that a row can bring it in, and box 3 starts with a left crop so that a
// row can take it away.
inline MacroLayout startLayout() {
    MacroLayout l;
    l.boxes = {SuperSourceBox{0, true, 1, -800, 450, 500, 0, 0, 0, 0}, SuperSourceBox{1, true, 2, 800, 450, 500, 0, 0, 0, 0},
               SuperSourceBox{2, false, 3, -800, -450, 500, 0, 0, 0, 0},
               SuperSourceBox{3, true, 4, 800, -450, 500, 0, 0, 0, 4000}};
    SuperSourceArt art;
    art.fillSource = 3010;
    art.keySource = 3011;
    art.clip = 100;
    art.gain = 900;
    SuperSourceBorder border;
    border.enabled = true;
    border.outerWidth = 100;
    border.hue = 3500;
    border.saturation = 1000;
    border.luma = 500;
    border.lightDirection = 200;
    border.lightAltitude = 40;
    l.look = {art, border};
    return l;
}

inline BoxMotion entry(int id, double delayMs, double durationMs, const char* easing = "ease-in-out-cubic") {
    BoxMotion m;
    m.live.id = id;
    m.delayMs = delayMs;
    m.durationMs = durationMs;
    m.easing = easing;
    return m;
}

struct Row {
    const char* name;
    MacroLayout target;
    MotionSettings motion;
};

inline std::vector<Row> motions() {
    std::vector<Row> rows;
    const MacroLayout start = startLayout();
    {
        // Box 0 moves from 200 to 800 ms, with 1600 units to go in x. Eased, it has gone 1600 * 4
        // * (20/600)^3, about 0.2 units, at 220 ms and about 1.9 at 240 ms, so at 50 frames a
        // second the macro test expects a first sleep of 12 frames.
        Row r{"a move in a window of 0.2 to 0.8", start, {1000, {entry(0, 200, 600)}}};
        r.target.boxes[0].x = 800;
        r.target.boxes[0].y = -450;
        r.target.boxes[0].size = 300;
        rows.push_back(r);
    }
    {
        Row r{"entering from the nearest edge, scaled up", start, {1000, {entry(2, 0, 1000, "ease-in-out-quadratic")}}};
        r.target.boxes[2] = {2, true, 3, 1000, 500, 300, 0, 0, 0, 0};
        // motion.boxes is indexed by entry, not by box id: the first entry here is box 2's.
        r.motion.boxes[0].entryScaleFromZero = true;
        rows.push_back(r);
    }
    {
        Row r{"leaving to the nearest corner in half the time", start, {1000, {entry(1, 0, 500, "linear")}}};
        r.target.boxes[1].enabled = false;
        r.motion.boxes[0].exitBehavior = "nearest-corner";
        r.motion.boxes[0].exitScaleToZero = true;
        rows.push_back(r);
    }
    {
        Row r{"an input change hidden out and back in", start, {1200, {entry(0, 0, 1200)}}};
        r.target.boxes[0].source = 5;
        r.motion.boxes[0].sourceTransition = "hide-cut";
        r.motion.boxes[0].entryBehavior = "top";
        rows.push_back(r);
    }
    {
        // Box 3's window runs from 100 to 900 ms, so its halfway point is at 500 ms. It loses its
        // crop while box 0 gains one.
        Row r{"an input cut halfway, crops on and off", start,
              {1000, {entry(3, 100, 800, "ease-in-out-quintic"), entry(0, 0, 1000, "ease-in-out-quartic")}}};
        r.target.boxes[3].source = 6;
        r.target.boxes[3].cropLeft = 0;
        r.target.boxes[0].cropTop = 4500;
        r.target.boxes[0].cropRight = 8000;
        rows.push_back(r);
    }
    {
        Row r{"the art and border glide, the hue across 0", start, {800, {entry(1, 0, 800)}}};
        r.target.boxes[1].x = 0;
        // The art and border are optional; startLayout() fills both, so they can be dereferenced
        // here.
        r.target.look.art->clip = 700;
        r.target.look.art->gain = 200;
        r.target.look.art->option = geometry::ArtOption::Foreground;
        r.target.look.border->outerWidth = 1000;
        r.target.look.border->hue = 100;
        r.target.look.border->bevel = geometry::BorderBevel::InOut;
        rows.push_back(r);
    }
    {
        // The window ends at 700 + 800 = 1500 ms. The macro test takes its length from the
        // motion's endMs, not from the 1000 given here.
        Row r{"a window ending after the overall duration", start, {1000, {entry(0, 700, 800, "linear")}}};
        r.target.boxes[0].x = 1600;
        rows.push_back(r);
    }
    return rows;
}

}  // namespace orvane::switcher::testing
