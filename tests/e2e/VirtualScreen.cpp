/*
 * Runs a private X server and acts on the windows in it as a second X client beside the program
 * under test. The constructor picks a display number, starts Xvfb and returns once its socket
 * exists or a problem is noted. Each action then opens its own connection, looks the window up by
 * title, sends it events and disconnects. Failures are left as text in problem_, and available()
 * is true while that text is empty, so a caller asks it before using display().
 */
#include "tests/e2e/VirtualScreen.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace orvane::testing {

namespace {

// Searches the tree depth first, testing a child before its own descendants, and returns 0 when no
// title matches. It has to descend because a titled window need not be a direct child of the root.
Window findWindow(Display* display, Window parent, const QByteArray& title) {
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    // Ends through the condition and not by an early return, so the children array is freed on
    // success too.
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (title == name) found = children[i];
            XFree(name);
        }
        if (!found) found = findWindow(display, children[i], title);
    }
    if (children) XFree(children);
    return found;
}

// Waits for the window to show: a program just started under the sanitizers on a busy
// machine can take a while.
Window waitForWindow(Display* display, const QString& title) {
    Window window = 0;
    QElapsedTimer timer;
    timer.start();
    // The search comes before the clock, so at least one is made; after 30 seconds without a match
    // the result is 0.
    while (!(window = findWindow(display, DefaultRootWindow(display), title.toUtf8())) && timer.elapsed() < 30000)
        QThread::msleep(20);
    return window;
}

}  // namespace

VirtualScreen::VirtualScreen() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        problem_ = QStringLiteral("Xvfb is not installed");
        return;
    }
    // The first display number without a server on it.
    int number = 90;
    while (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))) ++number;
    display_ = QStringLiteral(":%1").arg(number);
    server_.start(xvfb, {display_, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x800x24"),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QElapsedTimer timer;
    timer.start();
    // A started process does not yet accept clients; its socket file shows that it listens. The
    // state check ends the wait early when the server exits at once.
    while (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))) {
        if (server_.state() == QProcess::NotRunning || timer.elapsed() > 20000) {
            problem_ = QStringLiteral("Xvfb did not start on ") + display_;
            return;
        }
        QThread::msleep(20);
    }
}

VirtualScreen::~VirtualScreen() {
    if (server_.state() == QProcess::NotRunning) return;
    // A polite end comes first because it lets the server remove its lock and socket files; a
    // killed one leaves them behind, and the constructor would then skip that number.
    server_.terminate();
    if (!server_.waitForFinished(5000)) server_.kill();
    server_.waitForFinished(5000);
}

bool VirtualScreen::closeWindow(const QString& title) {
    Display* display = XOpenDisplay(display_.toLocal8Bit().constData());
    if (!display) {
        problem_ = QStringLiteral("Cannot open display ") + display_;
        return false;
    }
    const Window window = waitForWindow(display, title);
    if (window) {
        // The window is asked and not destroyed, so the program runs its own close handling.
        // Format 32 means the data is read as longs: the protocol atom first, then the time. A
        // true result says that the request was sent, not that the window has closed.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    } else {
        problem_ = QStringLiteral("No window titled ") + title;
    }
    XCloseDisplay(display);
    return window != 0;
}

bool VirtualScreen::pressControlKey(const QString& title, unsigned long keySymbol) {
    Display* display = XOpenDisplay(display_.toLocal8Bit().constData());
    if (!display) {
        problem_ = QStringLiteral("Cannot open display ") + display_;
        return false;
    }
    const Window window = waitForWindow(display, title);
    if (window) {
        // No window manager runs here, so the test hands out the focus itself.
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        for (const int type : {KeyPress, KeyRelease}) {
            XEvent event{};
            event.xkey.type = type;
            event.xkey.display = display;
            event.xkey.window = window;
            event.xkey.root = DefaultRootWindow(display);
            event.xkey.subwindow = None;
            event.xkey.time = CurrentTime;
            event.xkey.same_screen = True;
            // The modifier state alone marks Control as held; no separate press of the Control key
            // is sent.
            event.xkey.state = ControlMask;
            // Key events carry key codes, so the symbol is translated through this server's own
            // keyboard map.
            event.xkey.keycode = XKeysymToKeycode(display, static_cast<KeySym>(keySymbol));
            XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
        }
        XFlush(display);
    } else {
        problem_ = QStringLiteral("No window titled ") + title;
    }
    XCloseDisplay(display);
    return window != 0;
}

}  // namespace orvane::testing
