#pragma once

// An X server of the test's own (Xvfb) for programs that must run in a real window, and a
// window manager's close request sent to one of its windows.

#include <QProcess>
#include <QString>

namespace orvane::testing {

class VirtualScreen {
public:
    VirtualScreen();
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    bool available() const { return problem_.isEmpty(); }
    QString problem() const { return problem_; }
    QString display() const { return display_; }

    // Asks the top-level window with this title to close, as a window manager's close
    // button does; false when no such window shows within a few seconds.
    bool closeWindow(const QString& title);

    // Gives the window with this title the keyboard focus and presses and releases one key
    // (an X key symbol) with Control held; false when no such window shows.
    bool pressControlKey(const QString& title, unsigned long keySymbol);

private:
    QProcess server_;
    QString display_;
    QString problem_;
};

}  // namespace orvane::testing
