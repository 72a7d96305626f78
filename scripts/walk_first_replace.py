#!/usr/bin/python3
"""The README's first replace walked by keys, heard as a screen reader hears it.

Run by scripts/walk_first_replace.sh inside Xvfb and a D-Bus session: starts
the window manager (openbox, or the one WALK_WM names) and the program on the
X11 platform with the accessibility bus on, then presses keys with xdotool
the way a keyboard-only user does (Tab until the wanted control has the
focus, Space, Enter, Esc) and prints, in order, every key, every focus and
tick event the bus carries, each text selected (in the viewer's file view:
the match under review), and every window that becomes active with its frame as
the window manager placed it. After the first replace and its undo, it
reviews the four matches of a file in the match viewer with Space on the
arrows alone, and closes every message box it meets with Esc.

    walk_first_replace.py PROGRAM WORK_FOLDER
"""
import os
import re
import subprocess
import sys
import threading
import time

import pyatspi

STEP_TIMEOUT = 10.0
MAIN_TITLE = "Mervo Find And Replace 1.3.0"


def say(text):
    print(text, flush=True)


class Bus:
    """What the accessibility bus told last, shared with the driving thread."""

    def __init__(self):
        self.changed = threading.Condition()
        self.focus = ""  # the last focus as printed
        self.window = ""  # the title of the window active last
        self.serial = 0

    def note(self, focus=None, window=None):
        with self.changed:
            if focus is not None:
                self.focus = focus
            if window is not None:
                self.window = window
            self.serial += 1
            self.changed.notify_all()

    def wait(self, test, timeout=STEP_TIMEOUT):
        deadline = time.monotonic() + timeout
        with self.changed:
            while not test(self):
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                self.changed.wait(left)
            return True

    def settle(self, serial, timeout, quiet=0.4):
        """Waits for the first event after `serial` (at most `timeout`), then until none came for `quiet`."""
        if not self.wait(lambda bus: bus.serial != serial, timeout):
            return
        while True:
            serial = self.serial
            if not self.wait(lambda bus: bus.serial != serial, quiet):
                return


BUS = Bus()


def states_of(accessible):
    states = accessible.getState()
    words = []
    for state, word in ((pyatspi.STATE_CHECKABLE, "checkable"), (pyatspi.STATE_CHECKED, "checked"),
                        (pyatspi.STATE_SELECTED, "selected")):
        if states.contains(state):
            words.append(word)
    return words


def describe(accessible):
    try:
        text = '"%s" %s' % (accessible.name, accessible.getRoleName())
        states = states_of(accessible)
        if states:
            text += " [" + ", ".join(states) + "]"
        if accessible.getRole() in (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_COLUMN_HEADER,
                                    pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_LIST_ITEM):
            parent = accessible.parent
            if parent is not None and parent.name:
                text += ' in "%s"' % parent.name
        return text
    except Exception as error:  # the object went away meanwhile
        return "(gone: %s)" % error


def frame_of(title):
    """The client rectangle of the shown X window titled `title` and the frame the manager drew."""
    try:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(title)],
                               capture_output=True, text=True, check=True).stdout.split()
        if not found:
            return "(no such X window)"
        window = found[-1]
        info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
        extents = subprocess.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"], capture_output=True,
                                 text=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return "(no such X window)"

    def number(label):
        found = re.search(label + r":\s+(-?\d+)", info)
        return int(found.group(1)) if found else 0

    x, y = number("Absolute upper-left X"), number("Absolute upper-left Y")
    width, height = number("Width"), number("Height")
    found = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", extents)
    if not found:
        return "client %dx%d at (%d,%d), no frame" % (width, height, x, y)
    left, right, top, bottom = (int(v) for v in found.groups())
    return "client %dx%d at (%d,%d); frame %dx%d at (%d,%d)" % (
        width, height, x, y, width + left + right, height + top + bottom, x - left, y - top)


def selected_text(accessible):
    """The text selected in `accessible`, with the line it stands in (the match under review in
    the viewer's file view); empty when nothing is selected."""
    try:
        text = accessible.queryText()
        if text.getNSelections() < 1:
            return ""
        start, end = text.getSelection(0)
        if start == end:
            return ""
        whole = text.getText(0, -1)
        line_start = whole.rfind("\n", 0, start) + 1
        line_end = whole.find("\n", end)
        line = whole[line_start:line_end if line_end >= 0 else len(whole)]
        return '"%s" in the line "%s" of %s' % (whole[start:end], line, describe(accessible))
    except Exception as error:  # the object went away meanwhile
        return "(gone: %s)" % error


def on_event(event):
    kind = event.type
    source = event.source
    if kind.startswith("object:state-changed:focused"):
        if event.detail1 == 1:
            text = describe(source)
            say("  focus   " + text)
            BUS.note(focus=text)
    elif kind.startswith("object:state-changed:checked"):
        say("  %s %s" % ("ticked " if event.detail1 == 1 else "cleared", describe(source)))
        BUS.note()
    elif kind.startswith("object:text-selection-changed"):
        selected = selected_text(source)
        if selected:
            say("  select  " + selected)
            BUS.note()
    elif kind.startswith("window:activate"):
        title = source.name
        say('  window  "%s" active: %s' % (title, frame_of(title)))
        BUS.note(window=title)
    elif kind.startswith("window:deactivate"):
        say('  window  "%s" no longer active' % source.name)
        BUS.note()


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


def key(name, wait=0.6):
    say("key " + name)
    serial = BUS.serial
    xdotool("key", "--clearmodifiers", name)
    BUS.settle(serial, wait)


def type_text(text):
    say("type " + text)
    xdotool("type", "--delay", "15", text)
    time.sleep(0.3)


def tab_to(pattern, limit=40):
    """Tab until the focus reads as `pattern` (a regular expression)."""
    for _ in range(limit):
        if re.search(pattern, BUS.focus):
            return True
        key("Tab")
    say("!! Tab never reached " + pattern)
    return False


def wait_window(title):
    if not BUS.wait(lambda bus: bus.window.startswith(title)):
        say('!! "%s" never became active' % title)
        return False
    time.sleep(0.3)
    return True


def walk(folder):
    ok = True
    if not wait_window(MAIN_TITLE):
        return False
    say("\n1. Select Files: the folder typed in \"Search in ...\" and searched with Enter")
    if BUS.focus == "":
        key("Tab")
    ok &= tab_to(r'"Search in \.\.\."')
    type_text(folder)
    key("Return", wait=2)
    say("   the pattern set and applied with Space on Apply")
    ok &= tab_to(r'"File filter"')
    key("ctrl+a")
    type_text("*.txt")
    ok &= tab_to(r'"Apply" push button')
    key("space", wait=2)
    say("   both files ticked with Space in the folder's list, then added")
    ok &= tab_to(r'in "Content of|"Content of .*" table')
    key("Home")
    key("space")
    key("Down")
    key("space")
    ok &= tab_to(r'"Add to list"')
    key("space", wait=2)
    say("   ticked in \"Files to scan\" with Ctrl+S")
    ok &= tab_to(r'in "Files to scan"|"Files to scan" table')
    key("ctrl+s", wait=2)
    say("\n2. Find and Replace: a pair typed, added and ticked")
    key("ctrl+F2")
    ok &= tab_to(r'"Find string"')
    type_text("alpha")
    ok &= tab_to(r'"Replace by"')
    type_text("omega")
    ok &= tab_to(r'"Add" push button')
    key("space", wait=2)
    ok &= tab_to(r'in "Replace Strings List"|"Replace Strings List" table')
    key("Home")
    key("space")
    say("\n3. Replace; the results window closed with Esc")
    ok &= tab_to(r'"Replace" push button')
    ok &= press_and_close_results()
    say("   the next Tab from where the focus came back")
    key("Tab")
    key("shift+Tab")
    say("\n4. Undo: Ctrl+H, Restore, the report and the undo window closed with Esc")
    key("ctrl+h", wait=2)
    ok &= wait_window("Undo")
    ok &= tab_to(r'"Restore"')
    key("space", wait=2)
    ok &= wait_window("Undo results")
    key("Escape", wait=2)
    ok &= wait_window("Undo")
    key("Escape", wait=2)
    ok &= wait_window(MAIN_TITLE)
    key("Tab")
    ok &= review_four_matches(folder)
    return ok


def review_four_matches(folder):
    """A Find with "Prompt user" ticked; a.txt's four matches stepped through by Space on the arrows."""
    ok = True
    say("\n5. A review of four matches: \"Prompt user\" ticked, Find pressed")
    ok &= tab_to(r'"\s*Prompt user" check box')
    key("space")
    ok &= tab_to(r'"Find" push button')
    key("space", wait=2)
    ok &= wait_window(os.path.join(folder, "a.txt"))
    say("   Space on \"Next match\" three times, then on the arrow that has the focus three times")
    ok &= tab_to(r'"Next match" push button')
    for _ in range(6):
        if not re.search(r'"(Next|Previous) match" push button', BUS.focus):
            say("!! the focus left the arrows: " + BUS.focus)
            ok = False
            break
        key("space")
    say("   the file and the rest accepted with Space on \"Accept All\"; the results closed with Esc")
    ok &= tab_to(r'"Accept All" push button')
    ok &= press_and_close_results()
    say("\n6. View error Log (Ctrl+N) with no error logged: the \"No Errors\" box closed with Esc")
    key("ctrl+n", wait=2)
    ok &= wait_window("No Errors")
    key("Escape", wait=2)
    return ok & wait_window(MAIN_TITLE)


def press_and_close_results():
    """Space on the button that has the focus ends a run: its results window is closed with Esc."""
    key("space", wait=2)
    ok = wait_window("Find and replace results")
    key("Escape", wait=2)
    return ok & wait_window(MAIN_TITLE)


def start_window_manager(name):
    """Starts the window manager `name` and waits until it has taken the screen."""
    say("window manager: " + name)
    manager = subprocess.Popen([name], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + STEP_TIMEOUT
    while time.monotonic() < deadline:
        check = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True)
        if "window id" in check.stdout:
            break
        time.sleep(0.1)
    else:
        say("!! %s never took the screen" % name)
    time.sleep(0.5)
    return manager


def main():
    program, work = sys.argv[1], sys.argv[2]
    folder = os.path.join(work, "files")
    os.makedirs(folder, exist_ok=True)
    files = (("a.txt", "alpha one\nalpha two\nalpha three\nalpha four\n"), ("b.txt", "two alpha\n"),
             ("c.log", "alpha\n"))
    for name, text in files:
        with open(os.path.join(folder, name), "w") as out:
            out.write(text)
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                       XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_DATA_HOME=os.path.join(work, "data"),
                       TZ="UTC", LANG="C.UTF-8", LC_ALL="C.UTF-8")

    manager = start_window_manager(os.environ.get("WALK_WM", "openbox"))
    for kind in ("object:state-changed:focused", "object:state-changed:checked",
                 "object:text-selection-changed", "window:activate", "window:deactivate"):
        pyatspi.Registry.registerEventListener(on_event, kind)
    app = subprocess.Popen([program], env=environment)
    result = {}

    def drive():
        try:
            result["ok"] = walk(folder)
        finally:
            for name, _ in files:
                with open(os.path.join(folder, name)) as text:
                    say("%s now holds %r" % (name, text.read()))
            app.terminate()
            app.wait()
            manager.terminate()
            pyatspi.Registry.stop()

    threading.Thread(target=drive, daemon=True).start()
    pyatspi.Registry.start()
    sys.exit(0 if result.get("ok") else 1)


if __name__ == "__main__":
    main()
