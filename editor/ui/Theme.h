#pragma once

class QApplication;

namespace orvane::ui {

// Sets the program's type and style sheet; both are built into the program.
void applyTheme(QApplication& app);

}  // namespace orvane::ui
