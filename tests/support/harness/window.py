#!/usr/bin/env python3
"""A program's window in an X server, driven as a player would: found once it is mapped,
given the keyboard, sent real key events (xdotool's XTEST), and looked at (ImageMagick's
import). The X server is the one in DISPLAY, or in the env given.

Tests in other languages use it through its command line, one verb a call:
    window.py find NAME_REGEX [--pid PID]     waits for the window; prints its id
    window.py tap KEY...                      keys pressed and let go at once, in turn
    window.py down KEY | up KEY               a key pressed, or let go
    window.py title ID [--becomes TEXT]       its title (once it is TEXT)
    window.py size ID [--becomes WxH]         its size as WxH (once it is that)
    window.py resize ID WxH | minimise ID | activate ID | focus ID
    window.py capture ID FILE.png             what the X server shows in it
A verb that waits in vain, or a call that fails, exits with 1 and says why."""

import os
import re
import subprocess
import sys
import time

if __name__ == "__main__":
    sys.dont_write_bytecode = True
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from harness import images  # noqa: E402

# Only against a hang: a window that is coming comes long before, even on a busy machine.
PATIENCE_S = 60.0
# Between two looks at something that changes by itself (a title, a size, a new window).
POLL_S = 0.05


class WindowError(Exception):
    pass


def xdotool(*arguments, env=None, check=True):
    done = subprocess.run(["xdotool", *arguments], env=env, capture_output=True, text=True)
    if check and done.returncode != 0:
        raise WindowError(f"xdotool {' '.join(arguments)}: {done.stderr.strip()}")
    return done.stdout


def until(condition, what, patience=PATIENCE_S, alive=None):
    """Waits for condition() to give something true and gives it back. alive(), when given,
    says whether waiting still makes sense: a program that has ended opens no window."""
    deadline = time.monotonic() + patience
    while True:
        found = condition()
        if found:
            return found
        if alive is not None and not alive():
            raise WindowError(f"{what}: the program ended first")
        if time.monotonic() > deadline:
            raise WindowError(f"{what}: not within {patience:.0f} s")
        time.sleep(POLL_S)


class Window:
    def __init__(self, ident, env=None):
        self.id, self.env = ident, env

    @classmethod
    def find(cls, env=None, name=None, window_class=None, alive=None, patience=PATIENCE_S,
             focus=True):
        """The first mapped window whose title (or class) matches the regular expression,
        waited for while alive() says its program runs; given the keyboard."""
        what = ["--name", name] if name is not None else ["--class", window_class]

        def search():
            found = xdotool("search", "--onlyvisible", *what, env=env, check=False).split()
            return found[0] if found else None

        window = cls(until(search, f"no window {what[1]!r}", patience, alive), env)
        if focus:
            window.focus()
        return window

    def run(self, *arguments, check=True):
        return xdotool(*arguments, env=self.env, check=check)

    # The keyboard: what xdotool sends goes to the window that has the X server's focus.
    def focus(self):
        self.run("windowfocus", "--sync", self.id, check=False)

    def tap(self, *keys):
        """Each key pressed and let go at once, 60 ms between keys."""
        self.run("key", "--delay", "60", *keys)

    def down(self, key):
        self.run("keydown", key)

    def up(self, key):
        self.run("keyup", key)

    def press(self, *keys, hold=0.1):
        """The keys pressed together, held, and let go in the other order."""
        for key in keys:
            self.down(key)
        time.sleep(hold)
        for key in reversed(keys):
            self.up(key)

    # What the window manager and the program say of it.
    def title(self):
        return self.run("getwindowname", self.id, check=False).rstrip("\n")

    def wait_for_title(self, title, patience=PATIENCE_S):
        until(lambda: self.title() == title, f"the title stayed {self.title()!r}, not {title!r}",
              patience)

    def geometry(self):
        """(x, y, width, height) of the window on the screen."""
        shell = self.run("getwindowgeometry", "--shell", self.id)
        values = dict(line.split("=", 1) for line in shell.split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def size(self):
        return self.geometry()[2:]

    def wait_for_size(self, size, patience=PATIENCE_S):
        until(lambda: self.size() == tuple(size), f"the window stayed {self.size()}, not {size}",
              patience)

    def resize(self, width, height):
        self.run("windowsize", self.id, str(width), str(height))

    def minimise(self):
        self.run("windowminimize", "--sync", self.id)

    def activate(self):
        self.run("windowactivate", "--sync", self.id)
        self.focus()

    # What the X server shows.
    def capture(self, crop=None):
        """The window's pixels, or a part of them (x, y, width, height), as an image."""
        arguments = ["import", "-window", self.id]
        if crop is not None:
            x, y, width, height = crop
            arguments += ["-crop", f"{width}x{height}+{x}+{y}", "+repage"]
        data = subprocess.run(arguments + ["-depth", "8", "ppm:-"], env=self.env,
                              capture_output=True, check=True).stdout
        return images.ppm(data)

    def capture_to(self, path):
        subprocess.run(["import", "-window", self.id, path], env=self.env, check=True,
                       capture_output=True)


def _pid_alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass
    # A child that has ended but not been waited for still answers: look at its state.
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def _size(text):
    match = re.fullmatch(r"(\d+)x(\d+)", text)
    if not match:
        raise WindowError(f"a size is WIDTHxHEIGHT, not {text!r}")
    return int(match[1]), int(match[2])


def main(argv):
    if not argv:
        print(__doc__, file=sys.stderr)
        return 2
    verb, rest = argv[0], argv[1:]
    if verb == "find":
        pid = int(rest[rest.index("--pid") + 1]) if "--pid" in rest else None
        alive = (lambda: _pid_alive(pid)) if pid is not None else None
        print(Window.find(name=rest[0], alive=alive).id)
        return 0
    # The keys go to the window that has the keyboard.
    if verb == "tap":
        Window(None).tap(*rest)
        return 0
    if verb in ("down", "up"):
        xdotool("key" + verb, rest[0])
        return 0
    window = Window(rest[0])
    wanted = rest[rest.index("--becomes") + 1] if "--becomes" in rest else None
    if verb == "title":
        if wanted is not None:
            window.wait_for_title(wanted)
        print(window.title())
    elif verb == "size":
        if wanted is not None:
            window.wait_for_size(_size(wanted))
        print("%dx%d" % window.size())
    elif verb == "resize":
        window.resize(*_size(rest[1]))
    elif verb == "minimise":
        window.minimise()
    elif verb == "activate":
        window.activate()
    elif verb == "focus":
        window.focus()
    elif verb == "capture":
        window.capture_to(rest[1])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except (WindowError, subprocess.CalledProcessError, IndexError, ValueError) as failure:
        print(f"window.py: {failure}", file=sys.stderr)
        sys.exit(1)
