#pragma once

// The inspector's small symbols, drawn rather than loaded so they follow the device pixel
// ratio and take any colour.

#include <QColor>
#include <QPixmap>

namespace orvane::ui::inspector {

enum class Symbol {
    ArrowsOutward,   // scale up from zero
    ArrowsInward,    // scale down to zero
    ArrowsLeftRight, // hide cut
    Link,            // crop aspect lock
};

QPixmap symbolPixmap(Symbol symbol, int size, const QColor& colour, qreal devicePixelRatio);

}  // namespace orvane::ui::inspector
