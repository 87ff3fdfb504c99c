#pragma once

class QApplication;
class QColor;
class QLabel;
class QString;
class QWidget;

namespace orvane::ui {

// Sets the program's type and colours, and its style sheet on `window`: the program's own
// widgets take the sheet, the platform's dialogs keep their look. Without a window the sheet
// goes on the whole application (tests of a single panel). All are built into the program.
void applyTheme(QApplication& app, QWidget* window = nullptr);

// applyTheme in two steps, for a window whose panels are built in between: the type and
// colours before any widget measures its text, the sheet on the window before its panels are
// built, so each widget made in its place goes through the sheet once. A widget moved under
// another parent later goes through it again (a drop-down then also builds its popup).
void applyThemeLook(QApplication& app);
void applyThemeSheet(QWidget& window);

// The program's style sheet, as applyTheme sets it.
QString themeStyleSheet();

// The colour of box id 0 to 3 on the canvas and in the preset thumbnails; any other id
// takes the first.
QColor boxColour(int id);

// A section heading: accent colour, upper case.
QLabel* makeSectionHeading(const QString& text, QWidget* parent);

}  // namespace orvane::ui
