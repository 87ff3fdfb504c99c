#pragma once

// The preset panel's small symbols, drawn rather than loaded so they follow the device
// pixel ratio and take any colour.

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QPainter;
class QRectF;

namespace orvane::ui::library {

enum class LibrarySymbol {
    PagePlus,     // New
    Camera,       // Capture
    TrayArrowUp,  // Import
    Floppy,       // Update
    BoxArrowOut,  // Export
    Pencil,       // Rename
    Cross,        // Delete, Cancel rename
    Check,        // Save name
};

// The symbol stroked into rect in colour.
void drawSymbol(QPainter& painter, LibrarySymbol symbol, const QRectF& rect, const QColor& colour);
// An icon with the normal and the disabled look.
QIcon symbolIcon(LibrarySymbol symbol, int size, const QColor& colour);

}  // namespace orvane::ui::library
