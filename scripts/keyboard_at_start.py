#!/usr/bin/python3
"""Whether the keyboard works from the first moment, start after start, under a real window manager.

Runs the real program under Xvfb with a window manager (openbox, icewm, fluxbox) and
the accessibility bus, over several fresh sessions (a new X server, window
manager and D-Bus session each) and several starts in each. Every start
presses Esc on the splash as soon as it has the X input focus (or after a
delay, or never), Tab as soon as the main window has it, and closes the
program by Alt+F4, by File, Exit or by SIGTERM. It says when a Tab gives no
focus event on the accessibility bus, when Esc on the splash was not taken
(the splash left by its timer), and when a program started after the close
(xev) gets no keys. The starts of a session go round the cases: the splash
shown or hidden, Esc at once, at 0.1, 0.5 and 1.5 s or never, and the close.

A real desktop's timing varies: this is a developer's tool, not a test
(keyboard_away_test is the test of the --away case under openbox).
Needs `scripts/setup.sh --dev` (Xvfb, openbox, icewm, fluxbox, xdotool,
x11-utils, python3-pyatspi) and the program built (make program).

    scripts/keyboard_at_start.py [--wm openbox,icewm] [--sessions 4] [--starts N]
        [--splash shown,hidden] [--esc 0,0.1,0.5,1.5,never] [--close alt+F4,File-Exit,SIGTERM]
        [--display 50] [--logs FOLDER] [--away [--files 6000]] [BUILD_DIR]

--splash, --esc and --close narrow the cases; --starts defaults to one
start for each case.

--logs keeps each start's X events as the program received them
(QT_LOGGING_RULES qt.qpa.events and qt.qpa.input) and this script's own
account of the start. Exits non-zero when a start lost the keyboard.

--away runs, in each session instead, a Replace of a few seconds over
--files files; 0.3 s after Space on Replace the user goes to another
program (xev) and types there: it says whether the results window took
the keyboard as the run ended, whether it asks for attention, and whether
it takes the keyboard when the user comes back to it, and whether Esc on it
then gives the keyboard to the main window.
"""
import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

MAIN_TITLE = re.compile(r"^Mervo Find And Replace ")
ESC_DELAYS = (0.0, 0.1, 0.5, 1.5, None)  # None: Esc not pressed
CLOSES = ("alt+F4", "File-Exit", "SIGTERM")
SPLASH_S = 5.0  # the splash leaves by itself after this
STEP_TIMEOUT = 10.0
TAB_WAIT = 1.5  # a Tab that tells no focus within this gave none


def cases(splash="shown,hidden", esc="0,0.1,0.5,1.5,never", closes=",".join(CLOSES)):
    """The cases the starts of a session go round: the splash shown with each Esc, or hidden; each close."""
    delays = [None if value == "never" else float(value) for value in esc.split(",")]
    closes = closes.split(",")
    shown = [("shown", delay, close) for close in closes for delay in delays]
    hidden = [("hidden", None, close) for close in closes]
    return (shown if "shown" in splash else []) + (hidden if "hidden" in splash else [])


def run(*arguments, **options):
    return subprocess.run(list(arguments), capture_output=True, text=True, **options)


# ---------------------------------------------------------------- X side


def focused_window():
    """The X input focus: (id, name, pid) of the window that has it, or (0, '', 0)."""
    found = run("xdotool", "getwindowfocus").stdout.strip()
    if not found.isdigit():
        return 0, "", 0
    window = int(found)
    props = run("xprop", "-id", str(window), "WM_NAME", "_NET_WM_PID").stdout
    name = re.search(r'WM_NAME\(\w+\) = "(.*)"', props)
    pid = re.search(r"_NET_WM_PID\(CARDINAL\) = (\d+)", props)
    return window, name.group(1) if name else "", int(pid.group(1)) if pid else 0


def wait_for(test, timeout, step=0.01):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = test()
        if found:
            return found
        time.sleep(step)
    return None


def key(name):
    run("xdotool", "key", name)


def other_program_takes_keys():
    """A program started now (xev) gets the X focus from the window manager and the keys typed."""
    probe = subprocess.Popen(["xev", "-event", "keyboard", "-name", "keyboard probe"],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        focused = wait_for(lambda: focused_window()[1] == "keyboard probe", 3.0)
        key("x")
        time.sleep(0.3)
    finally:
        probe.terminate()
        output = probe.communicate()[0]
    return bool(focused) and "KeyPress" in output


def start_window_manager(name):
    manager = subprocess.Popen([name], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not wait_for(lambda: "window id" in run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK").stdout,
                    STEP_TIMEOUT, 0.1):
        raise RuntimeError(name + " never took the screen")
    # It grabs its keys (Alt+F4) a moment after it takes the screen.
    time.sleep(1.5)
    return manager


# ---------------------------------------------------------------- the bus


class Bus:
    """The focus events the program told on the accessibility bus, counted."""

    def __init__(self):
        self.changed = threading.Condition()
        self.focus_events = 0
        self.last_focus = ""

    def on_event(self, event):
        if event.detail1 != 1:
            return
        try:
            text = '"%s" %s' % (event.source.name, event.source.getRoleName())
        except Exception:  # gone meanwhile
            text = "(gone)"
        with self.changed:
            self.focus_events += 1
            self.last_focus = text
            self.changed.notify_all()

    def wait_after(self, count, timeout):
        """True when a focus event came after the `count`th within `timeout`."""
        deadline = time.monotonic() + timeout
        with self.changed:
            while self.focus_events == count:
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                self.changed.wait(left)
            return True


# ---------------------------------------------------------------- one start


def write_settings(config, hide_splash, work_dir):
    folder = os.path.join(config, "Mervo Software")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "Tenvik130.conf")
    values = {}
    if os.path.exists(path):
        with open(path) as kept:
            for line in kept:
                if "=" in line:
                    name, value = line.rstrip("\n").split("=", 1)
                    values[name] = value
    values["Hide"] = "@ByteArray(%s\\0)" % ("1" if hide_splash else "0")
    values["WorkDir"] = "@ByteArray(%s/\\0)" % work_dir
    with open(path, "w") as out:
        out.write("[General]\n")
        for name, value in sorted(values.items()):
            out.write("%s=%s\n" % (name, value))


def close(program, how):
    if how == "SIGTERM":
        program.send_signal(signal.SIGTERM)
    elif how == "alt+F4":
        key("alt+F4")
    else:  # File, Exit: the menu bar by Alt, File by Down, Exit (its last item) by Up
        for name in ("alt", "Down", "Up", "Return"):
            key(name)
            time.sleep(0.2)
    try:
        program.wait(STEP_TIMEOUT)
        return True
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()
        return False


def one_start(bus, program_path, environment, case, log):
    """Runs one start of `case`; answers what it found as a dict."""
    splash, esc, how = case
    found = {"splash": splash, "esc": "never" if esc is None else esc, "close": how}
    program = subprocess.Popen([program_path], env=environment, stdout=log, stderr=log)
    started = time.monotonic()
    if splash == "shown":
        on_splash = wait_for(lambda: (lambda w: w[2] == program.pid and not MAIN_TITLE.match(w[1]))(
            focused_window()), STEP_TIMEOUT)
        found["splash_focus_s"] = round(time.monotonic() - started, 2) if on_splash else None
        if on_splash and esc is not None:
            time.sleep(esc)
            pressed = time.monotonic()
            key("Escape")
    main = wait_for(lambda: program.poll() is not None or MAIN_TITLE.match(focused_window()[1]),
                    STEP_TIMEOUT + SPLASH_S)
    shown_at = time.monotonic()
    if program.poll() is not None:
        found["ended_at_start"] = program.returncode
        return found
    found["main_focus"] = bool(main)
    if splash == "shown" and esc is not None and found["splash_focus_s"] is not None:
        # Taken: the splash left at once, not by its timer.
        found["esc_taken"] = bool(main) and shown_at - pressed < SPLASH_S - 1.0
    count = bus.focus_events
    key("Tab")
    found["tab_told"] = bus.wait_after(count, TAB_WAIT)
    if not found["tab_told"]:
        # Dead for good, or slow: a second Tab tells.
        count = bus.focus_events
        key("Tab")
        found["second_tab_told"] = bus.wait_after(count, TAB_WAIT)
    found["last_focus"] = bus.last_focus
    found["closed"] = close(program, how)
    found["others_keys"] = other_program_takes_keys()
    return found


def window_named(title):
    found = run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(title)).stdout.split()
    return int(found[-1]) if found else 0


def keys_typed(output_file):
    with open(output_file) as typed:
        return typed.read().count("KeyPress")


def choose_file(path):
    """Names `path` in the file chooser that has the focus, and answers it."""
    wait_for(lambda: focused_window()[1].startswith("Select"), STEP_TIMEOUT, 0.05)
    time.sleep(0.3)
    key("ctrl+a")
    run("xdotool", "type", "--delay", "5", path)
    time.sleep(0.3)
    key("Return")
    wait_for(lambda: MAIN_TITLE.match(focused_window()[1]), STEP_TIMEOUT, 0.05)
    time.sleep(1.5)


def tab_to(bus, pattern, limit=80):
    for _ in range(limit):
        if re.search(pattern, bus.last_focus):
            return True
        count = bus.focus_events
        key("Tab")
        bus.wait_after(count, 1.0)
    return False


def away_run(bus, program_path, environment, work, log):
    """A Replace that ends while the user types in another program."""
    found = {"away": True}
    program = subprocess.Popen([program_path], env=environment, stdout=log, stderr=log)
    try:
        if not wait_for(lambda: MAIN_TITLE.match(focused_window()[1]), STEP_TIMEOUT):
            found["fault"] = "the main window never had the keyboard"
            return found
        time.sleep(1.0)
        key("ctrl+b")
        choose_file(os.path.join(work, "lists", "scan.sfl"))
        key("ctrl+e")
        choose_file(os.path.join(work, "lists", "pairs.rsl"))
        key("ctrl+s")  # every pair ticked, in the list the import filled
        time.sleep(0.5)
        if not tab_to(bus, r'^"Replace" push button'):
            found["fault"] = "Tab never reached Replace"
            return found
        key("space")
        started = time.monotonic()
        time.sleep(0.3)
        # The user goes to another program, which takes the keyboard as it opens.
        typed = os.path.join(work, "typed.txt")
        with open(typed, "w") as out:
            other = subprocess.Popen(["xev", "-event", "keyboard", "-name", "other program"], stdout=out,
                                     stderr=subprocess.DEVNULL)
        wait_for(lambda: focused_window()[1] == "other program", STEP_TIMEOUT, 0.05)
        results = 0
        while not results and time.monotonic() - started < 120:
            key("x")
            time.sleep(0.2)
            results = window_named("Find and replace results")
        found["run_s"] = round(time.monotonic() - started, 1)
        if not results:
            found["fault"] = "no results window"
            return found
        time.sleep(1.0)
        before = keys_typed(typed)
        for _ in range(3):
            key("y")
        time.sleep(0.5)
        found["other_keeps_keys"] = keys_typed(typed) - before == 3
        found["focus_then"] = focused_window()[1]
        state = run("xprop", "-id", str(results), "_NET_WM_STATE", "WM_HINTS").stdout
        found["asks_attention"] = "DEMANDS_ATTENTION" in state or "urgent" in state.lower()
        # The user comes back to the results window, and closes it by Esc.
        run("xdotool", "windowactivate", "--sync", str(results))
        time.sleep(0.5)
        found["takes_keys_back"] = focused_window()[0] == results
        key("Escape")
        found["closed_by_esc"] = bool(wait_for(lambda: not window_named("Find and replace results"), 5.0))
        # The keyboard goes back to the main window, not to the program the user was in.
        found["main_takes_keys"] = bool(wait_for(lambda: MAIN_TITLE.match(focused_window()[1]), 3.0))
        if found["main_takes_keys"]:
            time.sleep(1.0)  # and keeps it once the closing has settled
            found["main_takes_keys"] = bool(MAIN_TITLE.match(focused_window()[1]))
        found["focus_after_esc"] = focused_window()[1]
        other.terminate()
        return found
    finally:
        program.terminate()
        program.wait()


def away_fixture(work, files):
    """`files` text files of matches, their list and a pair list."""
    folder = os.path.join(work, "many")
    os.makedirs(folder, exist_ok=True)
    line = "alpha beta gamma alpha delta\n" * 400
    paths = []
    for number in range(files):
        path = os.path.join(folder, "f%05d.txt" % number)
        with open(path, "w") as out:
            out.write(line)
        paths.append(path)
    # In a folder of their own: no other name there begins as theirs does.
    lists = os.path.join(work, "lists")
    os.makedirs(lists, exist_ok=True)
    with open(os.path.join(lists, "scan.sfl"), "w", newline="") as out:
        out.write("".join(path + "\r\n" for path in paths))
    with open(os.path.join(lists, "pairs.rsl"), "w", newline="") as out:
        out.write("alpha\tomega\r\n")


def session(arguments):
    """Inside a fresh X server and D-Bus session: the window manager and the starts."""
    import pyatspi

    bus = Bus()
    pyatspi.Registry.registerEventListener(bus.on_event, "object:state-changed:focused")
    work = tempfile.mkdtemp(prefix="keyboard-at-start.")
    files = os.path.join(work, "files")
    os.makedirs(files)
    with open(os.path.join(files, "a.txt"), "w") as out:
        out.write("alpha\n")
    config = os.path.join(work, "config")
    # The session's own runtime folder, as a desktop session has: the one
    # instance a user may run is per session here, so an instance another
    # run left on this machine is not handed the start.
    runtime = os.path.join(work, "runtime")
    os.makedirs(runtime, mode=0o700)
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                       XDG_CONFIG_HOME=config, XDG_DATA_HOME=os.path.join(work, "data"),
                       XDG_RUNTIME_DIR=runtime, TZ="UTC", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    if arguments.logs:
        environment["QT_LOGGING_RULES"] = "qt.qpa.events=true;qt.qpa.input*=true"
    manager = start_window_manager(arguments.wm)
    order = cases(arguments.splash, arguments.esc, arguments.close)

    def drive():
        try:
            if arguments.away:
                write_settings(config, True, files)
                away_fixture(work, arguments.files)
                path = os.path.join(arguments.logs, "%s-away-s%02d.log" % (arguments.wm, arguments.session)) \
                    if arguments.logs else os.devnull
                with open(path, "w") as log:
                    found = away_run(bus, arguments.program, environment, work, log)
                found.update(wm=arguments.wm, session=arguments.session, start=0)
                print(json.dumps(found), flush=True)
                return
            for number in range(arguments.starts):
                case = order[(number + arguments.offset) % len(order)]
                write_settings(config, case[0] == "hidden", files)
                name = "%s-s%02d-%02d.log" % (arguments.wm, arguments.session, number)
                path = os.path.join(arguments.logs, name) if arguments.logs else os.devnull
                with open(path, "w") as log:
                    found = one_start(bus, arguments.program, environment, case, log)
                    found.update(wm=arguments.wm, session=arguments.session, start=number)
                    log.write(json.dumps(found) + "\n")
                print(json.dumps(found), flush=True)
                time.sleep(0.3)
        finally:
            manager.terminate()
            shutil.rmtree(work, ignore_errors=True)
            pyatspi.Registry.stop()

    threading.Thread(target=drive, daemon=True).start()
    pyatspi.Registry.start()


# ---------------------------------------------------------------- the sessions


def fresh_session(arguments, wm, number, display):
    """Starts Xvfb on `display` and this script inside it; yields each start's findings."""
    server = subprocess.Popen(["Xvfb", ":%d" % display, "-screen", "0", "1024x768x24", "-dpi", "96",
                               "-nolisten", "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    environment = dict(os.environ, DISPLAY=":%d" % display)
    try:
        if not wait_for(lambda: run("xdpyinfo", env=environment).returncode == 0, STEP_TIMEOUT, 0.1):
            raise RuntimeError("Xvfb :%d did not start" % display)
        inside = ["dbus-run-session", "--", "/usr/bin/python3", os.path.abspath(__file__), "--inside",
                  "--wm", wm, "--session", str(number), "--starts", str(arguments.starts),
                  "--offset", str(number * 7), "--program", arguments.program,
                  "--splash", arguments.splash, "--esc", arguments.esc, "--close", arguments.close,
                  "--files", str(arguments.files)] + (["--away"] if arguments.away else [])
        if arguments.logs:
            inside += ["--logs", arguments.logs]
        child = subprocess.Popen(inside, env=environment, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                 text=True)
        for line in child.stdout:
            if line.startswith("{"):
                yield json.loads(line)
        child.wait()
    finally:
        server.terminate()
        server.wait()


def describe_away(found):
    if "fault" in found:
        return "%s s%02d away: %s" % (found["wm"], found["session"], found["fault"])
    faults = []
    if not found["other_keeps_keys"]:
        faults.append("the results window took the keyboard (focus on %r)" % found["focus_then"])
    if not found["asks_attention"]:
        faults.append("it asks no attention")
    if not found["takes_keys_back"]:
        faults.append("it does not take the keyboard when the user comes back")
    if not found["closed_by_esc"]:
        faults.append("Esc did not close it")
    elif not found["main_takes_keys"]:
        faults.append("after Esc the keyboard went to %r, not the main window" % found["focus_after_esc"])
    return "%s s%02d away: run of %.1f s; %s" % (found["wm"], found["session"], found["run_s"],
                                                "; ".join(faults) if faults else "ok")


def describe(found):
    case = "splash %s, Esc %s, then %s" % (found["splash"], found["esc"], found["close"])
    if "ended_at_start" in found:
        return "%s s%02d #%02d %-44s ended at start (exit code %d)" % (
            found["wm"], found["session"], found["start"], case, found["ended_at_start"])
    faults = []
    if not found["main_focus"]:
        faults.append("the main window never had the X focus")
    if found.get("esc_taken") is False:
        faults.append("Esc on the splash not taken")
    if not found["tab_told"]:
        faults.append("Tab told no focus" + ("" if found.get("second_tab_told") else " (nor a second)"))
    if not found["closed"]:
        faults.append("not closed")
    if not found["others_keys"]:
        faults.append("a program started after it got no keys")
    return "%s s%02d #%02d %-44s %s" % (found["wm"], found["session"], found["start"], case,
                                        "; ".join(faults) if faults else "ok")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--wm", default="openbox,icewm")
    parser.add_argument("--sessions", type=int, default=4)
    parser.add_argument("--starts", type=int, help="starts in each session (default: one for each case)")
    parser.add_argument("--splash", default="shown,hidden")
    parser.add_argument("--esc", default="0,0.1,0.5,1.5,never", help="seconds after the splash has the focus")
    parser.add_argument("--close", default=",".join(CLOSES))
    parser.add_argument("--display", type=int, default=50, help="the first X display number to use")
    parser.add_argument("--logs")
    parser.add_argument("--away", action="store_true", help="a run that ends while the user is elsewhere")
    parser.add_argument("--files", type=int, default=6000, help="files the --away run replaces in")
    parser.add_argument("--inside", action="store_true", help=argparse.SUPPRESS)
    parser.add_argument("--session", type=int, default=0, help=argparse.SUPPRESS)
    parser.add_argument("--offset", type=int, default=0, help=argparse.SUPPRESS)
    parser.add_argument("--program", help=argparse.SUPPRESS)
    arguments = parser.parse_args()
    if arguments.starts is None:
        arguments.starts = len(cases(arguments.splash, arguments.esc, arguments.close))
    if arguments.inside:
        session(arguments)
        return 0

    arguments.program = os.path.join(os.path.realpath(arguments.build), "bin", "Tenvik130")
    if not os.access(arguments.program, os.X_OK):
        sys.exit("%s is not built: make program" % arguments.program)
    for tool in ("Xvfb", "xdpyinfo", "dbus-run-session", "xdotool", "xprop", "xev"):
        if shutil.which(tool) is None:
            sys.exit("%s is missing: scripts/setup.sh --dev" % tool)
    if arguments.logs:
        arguments.logs = os.path.realpath(arguments.logs)
        os.makedirs(arguments.logs, exist_ok=True)

    totals = {}
    lost = 0
    for wm in arguments.wm.split(","):
        if shutil.which(wm) is None:
            sys.exit("%s is missing: scripts/setup.sh --dev" % wm)
        for number in range(arguments.sessions):
            for found in fresh_session(arguments, wm, number, arguments.display):
                if found.get("away"):
                    print(describe_away(found), flush=True)
                    lost += describe_away(found).endswith("ok") is False
                    continue
                print(describe(found), flush=True)
                total = totals.setdefault(wm, {"starts": 0, "tab silent": 0, "esc lost": 0,
                                               "others lost": 0})
                total["starts"] += 1
                if "ended_at_start" in found:
                    total["ended at start"] = total.get("ended at start", 0) + 1
                    continue
                total["tab silent"] += not found["tab_told"]
                total["esc lost"] += found.get("esc_taken") is False
                total["others lost"] += not found["others_keys"]
    print()
    for wm, total in totals.items():
        print("%s: %d starts over %d sessions; Tab told no focus %d; Esc on the splash not taken %d; "
              "a program started after the close got no keys %d"
              % (wm, total["starts"], arguments.sessions, total["tab silent"], total["esc lost"],
                 total["others lost"]) +
              ("; ended at start %d" % total["ended at start"] if "ended at start" in total else ""))
        lost += total["tab silent"] + total["esc lost"] + total["others lost"]
    return 1 if lost else 0


if __name__ == "__main__":
    sys.exit(main())
