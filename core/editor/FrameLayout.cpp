/*
 * Picks one of two fixed sets of window measurements by content width: 1300 still gets the narrow
 * set, 1301 the defaults.
 */
#include "core/editor/FrameLayout.h"

namespace orvane::ui {

FrameMetrics frameMetricsFor(int contentWidth) {
    FrameMetrics m;
    if (contentWidth > kNarrowLimit) return m;
    m.narrow = true;
    m.margin = 16;
    m.columnGap = 10;
    m.leftColumn = 250;
    m.rightColumn = 0;
    m.middleGap = 10;
    m.inspectorMargin = 14;
    m.inspectorRightMargin = 14;
    m.inspectorGap = 16;
    return m;
}

}  // namespace orvane::ui
