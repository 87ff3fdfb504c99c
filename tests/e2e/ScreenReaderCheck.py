#!/usr/bin/env python3
"""Reads and drives the built program through the desktop accessibility bus (AT-SPI), from
outside its process, as a screen reader does.

Run it inside a private D-Bus session (dbus-run-session), which starts the accessibility bus
on demand. The program runs in an X server of the check's own, in a temporary HOME, beside
the real daemon, and asks a local update server of the check's own for the update manifest.
Exit status: 0 all checks passed, 1 a check failed, 77 the X server could not start.
"""

import argparse
import http.server
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
except (ImportError, ValueError) as error:
    sys.exit(f"The AT-SPI client library is missing ({error}): install python3-gi and gir1.2-atspi-2.0 "
             "(scripts/setup does).")

SKIP = 77
DAEMON_PORT = 8090
PUBLISHED_VERSION = "99.0.0"
BOUND_S = 30  # only stops a broken run from hanging

# Roles an operator acts on; each needs a name a screen reader can say.
CONTROL_ROLES = {
    Atspi.Role.PUSH_BUTTON, Atspi.Role.TOGGLE_BUTTON, Atspi.Role.CHECK_BOX, Atspi.Role.RADIO_BUTTON,
    Atspi.Role.COMBO_BOX, Atspi.Role.TEXT, Atspi.Role.ENTRY, Atspi.Role.PASSWORD_TEXT, Atspi.Role.SPIN_BUTTON,
    Atspi.Role.SLIDER, Atspi.Role.LINK, Atspi.Role.MENU_ITEM, Atspi.Role.CHECK_MENU_ITEM,
    Atspi.Role.RADIO_MENU_ITEM, Atspi.Role.LIST, Atspi.Role.LIST_BOX, Atspi.Role.PAGE_TAB, Atspi.Role.TREE,
    Atspi.Role.TABLE,
}


class CheckFailed(Exception):
    pass


def pump(seconds=0.0):
    """Delivers the accessibility events that arrived; waits about `seconds` while doing so."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def eventually(condition, what, bound_s=BOUND_S):
    end = time.monotonic() + bound_s
    while True:
        pump()
        result = condition()
        if result:
            return result
        if time.monotonic() > end:
            raise CheckFailed(f"{what}: not within {bound_s} s")
        time.sleep(0.05)


def port_in_use(port):
    with socket.socket() as probe:
        return probe.connect_ex(("127.0.0.1", port)) == 0


class VirtualScreen:
    """An Xvfb server on the first free display number."""

    def __init__(self):
        self.process = None
        self.problem = ""
        xvfb = shutil.which("Xvfb")
        if not xvfb:
            self.problem = "Xvfb is not installed"
            return
        number = 90
        while os.path.exists(f"/tmp/.X{number}-lock"):
            number += 1
        self.display = f":{number}"
        self.process = subprocess.Popen([xvfb, self.display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.monotonic() + 20
        while not os.path.exists(f"/tmp/.X11-unix/X{number}"):
            if self.process.poll() is not None or time.monotonic() > end:
                self.problem = f"Xvfb did not start on {self.display}"
                return
            time.sleep(0.02)

    def close(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)


class UpdateServer:
    """Serves a manifest with a newer version at /orvane/latest.json and counts the requests."""

    def __init__(self, port):
        owner = self
        self.requests = 0

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                if self.path != "/orvane/latest.json":
                    self.send_error(404)
                    return
                owner.requests += 1
                body = json.dumps({"version": PUBLISHED_VERSION}).encode()
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.HTTPServer(("127.0.0.1", port), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Program:
    """The built program and its daemon, copied into a temporary folder and started there."""

    def __init__(self, program, daemon, display):
        self.root = tempfile.mkdtemp(prefix="orvane-a11y-")
        self.bin = os.path.join(self.root, "bin")
        home = os.path.join(self.root, "home")
        os.makedirs(self.bin)
        os.makedirs(home)
        shutil.copy(program, os.path.join(self.bin, "orvane"))
        shutil.copy(daemon, self.daemon_path())
        env = dict(os.environ, HOME=home, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        for name in ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"):
            env.pop(name, None)
        self.stderr = open(os.path.join(self.root, "stderr.txt"), "w+b")
        self.process = subprocess.Popen([os.path.join(self.bin, "orvane")], env=env,
                                        stdout=subprocess.DEVNULL, stderr=self.stderr)

    def daemon_path(self):
        return os.path.join(self.bin, "orvane-daemon")

    def errors(self):
        self.stderr.seek(0)
        return self.stderr.read().decode(errors="replace")

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(10)
        # The daemon outlives the program by design; end the one this check started.
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                if os.readlink(f"/proc/{pid}/exe") == self.daemon_path():
                    os.kill(int(pid), signal.SIGTERM)
            except OSError:
                pass
        self.stderr.close()
        shutil.rmtree(self.root, ignore_errors=True)


def children(node):
    """node's children; one that goes away while it is asked for (a list row replaced by a
    reload, say) is left out, as a screen reader walking a live program leaves it."""
    try:
        count = node.get_child_count()
    except GLib.Error:
        return
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except GLib.Error:
            continue
        if child is not None:
            yield child


def descendants(node):
    yield node
    for child in children(node):
        yield from descendants(child)


def find(root, role, name):
    for node in descendants(root):
        try:
            if node.get_role() == role and node.get_name() == name:
                return node
        except GLib.Error:
            continue  # gone while the tree was walked
    return None


def require(root, role, name):
    node = find(root, role, name)
    if node is None:
        raise CheckFailed(f"no {Atspi.role_get_name(role)} named '{name}'")
    return node


def path_of(node):
    parts = []
    while node is not None and node.get_role() != Atspi.Role.APPLICATION:
        parts.append(f"{node.get_role_name()} '{node.get_name()}'")
        node = node.get_parent()
    return " < ".join(parts)


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def press(node):
    if not node.do_action(0):
        raise CheckFailed(f"{path_of(node)} did not take its action")


class Events:
    """Accessibility events as a screen reader receives them, from the program only."""

    def __init__(self, kinds):
        self.seen = []
        self.pid = None
        self.listener = Atspi.EventListener.new(self._received)
        for kind in kinds:
            self.listener.register(kind)

    def _received(self, event):
        try:
            source = event.source
            if self.pid is None or source.get_process_id() != self.pid:
                return
            self.seen.append((event.type, event.detail1, source.get_role(), source.get_name()))
        except GLib.Error:
            pass  # the object went away before it could be read

    def has(self, kind, detail, role, name):
        return (kind, detail, role, name) in self.seen


def the_window(pid):
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app.get_process_id() == pid:
            return find(app, Atspi.Role.FRAME, "Orvane")
    return None


def check_import_button(window):
    button = find(window, Atspi.Role.PUSH_BUTTON, "Import preset")
    if button is None:
        named = [path_of(n) for n in descendants(window) if "Import" in (n.get_name() or "")]
        raise CheckFailed(f"no push button named 'Import preset'; with 'Import' in the name: {named}")
    return "push button 'Import preset'"


def check_duration_value(window, events):
    name = "Box transition duration percentage"
    readout = next((n for n in descendants(window) if n.get_name() == name), None)
    if readout is None:
        raise CheckFailed(f"no object named '{name}'")
    if "Value" not in readout.get_interfaces():
        raise CheckFailed(f"{path_of(readout)} has no Value interface: its figure never reaches a screen reader")
    start = readout.get_current_value()
    if (start, readout.get_minimum_value(), readout.get_maximum_value()) != (100, 0, 100):
        raise CheckFailed(f"a new layout's duration read {start} "
                          f"(range {readout.get_minimum_value()} to {readout.get_maximum_value()}), not 100 of 0 to 100")
    # Moving the start point to a quarter makes the box's transition three quarters long.
    handle = require(window, Atspi.Role.SLIDER, "Transition start point")
    handle.set_current_value(handle.get_maximum_value() / 4)
    eventually(lambda: readout.get_current_value() == 75, "the duration's value after the start point moved to 25%")
    kind = "object:property-change:accessible-value"
    eventually(lambda: events.has(kind, 0, readout.get_role(), name), f"the {kind} event of the read-out")
    return f"value {start:g} of 0 to 100, then 75 with an {kind} event after the start point moved"


def check_update_notice(window, events, server):
    sentence = f"An update is available. Download Orvane {PUBLISHED_VERSION}."
    kind = "object:state-changed:showing"
    role, name = Atspi.Role.STATUS_BAR, "Update notice"
    # The start-up check.
    eventually(lambda: events.has(kind, 1, role, name), f"'{kind}' of a status bar named '{name}' at start-up")
    notice = find(window, role, name)
    if notice is None:
        found = [path_of(n) for n in descendants(window) if n.get_name() == name]
        raise CheckFailed(f"no status bar named '{name}'; so named: {found}")
    if not showing(notice):
        raise CheckFailed("the update notice announced itself but does not show")
    if notice.get_description() != sentence:
        raise CheckFailed(f"the notice says {notice.get_description()!r}, not {sentence!r}")
    link = find(notice, Atspi.Role.PUSH_BUTTON, f"Orvane {PUBLISHED_VERSION}.")
    if link is None or not showing(link):
        raise CheckFailed("the notice has no download button showing")
    # Dismissed, then shown again by the menu's check: announced again.
    press(require(notice, Atspi.Role.PUSH_BUTTON, "Dismiss update notice"))
    eventually(lambda: events.has(kind, 0, role, name), "the notice hiding after Dismiss")
    events.seen.clear()
    press(require(window, Atspi.Role.MENU_ITEM, "Check for updates"))
    eventually(lambda: events.has(kind, 1, role, name), f"'{kind}' of the notice after 'Check for updates'")
    if server.requests < 2:
        raise CheckFailed(f"the update server was asked {server.requests} times, not twice")
    return f"status bar '{name}' saying {sentence!r}; '{kind}' at start-up and after the menu's check"


def operable(node):
    """The objects under node, less a drop-down's own list: the drop-down is the control."""
    yield node
    if node.get_role() == Atspi.Role.COMBO_BOX:
        return
    for child in children(node):
        yield from operable(child)


def spoken_name(node):
    """The name a screen reader gives the control. Qt names a drop-down by its current choice
    and points at its label through a relation, so there the label is the name."""
    if node.get_role() != Atspi.Role.COMBO_BOX:
        return node.get_name() or ""
    for relation in node.get_relation_set():
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            return " ".join(relation.get_target(i).get_name() or "" for i in range(relation.get_n_targets()))
    return ""


def check_control_names(window):
    # A preset in the library, so that its row's controls are there too.
    press(require(window, Atspi.Role.PUSH_BUTTON, "New"))
    eventually(lambda: any(n.get_role() == Atspi.Role.PUSH_BUTTON and (n.get_name() or "").startswith("Delete ")
                           for n in descendants(window)), "a preset row after New")
    controls = [n for n in operable(window) if n.get_role() in CONTROL_ROLES]
    unnamed = [path_of(n) for n in controls if not spoken_name(n).strip()]
    # The scroll bars Qt adds to scrolling areas carry no name; a screen reader scrolls by its own means.
    scroll_bars = [n for n in descendants(window) if n.get_role() == Atspi.Role.SCROLL_BAR]
    if unnamed:
        raise CheckFailed("controls without an accessible name:\n    " + "\n    ".join(unnamed))
    return f"{len(controls)} controls, all named ({len(scroll_bars)} scroll bars, unnamed, not counted)"


def quit_program(window, program):
    press(require(window, Atspi.Role.MENU_ITEM, "Quit Orvane"))

    def ended_or_prompted():
        if program.process.poll() is not None:
            return True
        prompt = find(window, Atspi.Role.DIALOG, "Save changes to this show?")
        if prompt is not None and showing(prompt):
            press(require(prompt, Atspi.Role.PUSH_BUTTON, "Don't Save"))
            return True
        return False

    eventually(ended_or_prompted, "the quit or its prompt")
    try:
        status = program.process.wait(BOUND_S)
    except subprocess.TimeoutExpired:
        raise CheckFailed("the program did not end after Quit")
    errors = program.errors()
    if status != 0 or "Sanitizer" in errors or "runtime error" in errors:
        raise CheckFailed(f"the program ended with status {status}:\n{errors}")
    return "ended with status 0"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--daemon", required=True)
    parser.add_argument("--update-server", required=True, help="the update server the program was built with")
    args = parser.parse_args()

    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        sys.exit("Run this inside a private D-Bus session: dbus-run-session -- " + " ".join(sys.argv))
    server_url = urllib.parse.urlsplit(args.update_server)
    if server_url.scheme != "http" or server_url.hostname != "127.0.0.1" or not server_url.port:
        sys.exit(f"This build asks {args.update_server} for updates; the check needs a local update server: "
                 "configure with -DORVANE_UPDATE_SERVER=http://127.0.0.1:<port> (the ci and dev presets do).")
    for port in (DAEMON_PORT, server_url.port):
        if port_in_use(port):
            sys.exit(f"Port {port} is in use by another program; the check needs its own daemon and update server.")

    screen = VirtualScreen()
    if screen.problem:
        print(f"SKIP: {screen.problem}")
        screen.close()
        return SKIP

    events = Events(["object:state-changed:showing", "object:property-change:accessible-value"])
    server = UpdateServer(server_url.port)
    program = Program(args.program, args.daemon, screen.display)
    events.pid = program.process.pid
    failures = 0
    try:
        window = eventually(lambda: program.process.poll() is None and the_window(program.process.pid),
                            "the window 'Orvane' on the accessibility bus")
        checks = [
            ("Import button", lambda: check_import_button(window)),
            ("Duration value", lambda: check_duration_value(window, events)),
            ("Update notice", lambda: check_update_notice(window, events, server)),
            ("Control names", lambda: check_control_names(window)),
            ("Quit", lambda: quit_program(window, program)),
        ]
        for title, check in checks:
            try:
                print(f"PASS {title}: {check()}")
            except (CheckFailed, GLib.Error) as error:
                failures += 1
                print(f"FAIL {title}: {error}")
    except CheckFailed as error:
        failures += 1
        print(f"FAIL {error}\n{program.errors()}")
    finally:
        program.close()
        server.close()
        screen.close()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
