#pragma once

class QApplication;
class QLabel;
class QString;
class QWidget;

namespace orvane::ui {

// Sets the program's type and style sheet; both are built into the program.
void applyTheme(QApplication& app);

// The program's style sheet, as applyTheme sets it.
QString themeStyleSheet();

// A section heading: accent colour, upper case.
QLabel* makeSectionHeading(const QString& text, QWidget* parent);

}  // namespace orvane::ui
