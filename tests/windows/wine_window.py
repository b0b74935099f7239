"""The Windows program in a window under Wine, driven by real key events in the X server of
DISPLAY: a private copy of the tests' Wine prefix for each run, the window found and its client
area captured as the game's 320x200 picture. The window, the pictures and the folder are the
tests' harness's."""

import glob
import os
import shutil
import subprocess
import sys
import time

# The tests' harness, from the source tree, which stays as it is.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from harness import images  # noqa: E402
from harness.folders import Scratch, remove  # noqa: E402
from harness.window import Window, WindowError  # noqa: E402

WINE = "/usr/lib/wine/wine64"
# Generous limits for a loaded machine: they only end a run that has gone wrong.
PATIENCE = 60.0

BLACK = images.Image(320, 200, bytes(320 * 200 * 3))


class Failure(Exception):
    pass


def screenshot(path):
    """A screenshot the program saved: 320x200 expected."""
    image = images.read(path)
    if (image.width, image.height) != (320, 200):
        raise Failure(f"{path} is {image.width}x{image.height}, not 320x200")
    return image


def differing_pixels(a, b):
    return images.differences(a, b)[0]


class Session:
    """One run of the program, in a prefix and a home folder of its own in a temporary folder
    that goes when the session does (but for what the program said, when the test failed;
    the prefix's copy goes either way)."""

    def __init__(self, prefix, exe, arguments=(), sound=False, name="wine"):
        self.scratch = Scratch(name)
        self.folder = self.scratch.path
        self.prefix = os.path.join(self.folder, "prefix")
        # The tests of the program's parts run in the shared prefix itself, and the wineserver
        # they leave behind saves its registry there through temporary files (reg*.tmp) that
        # may go while they are copied: those are left out.
        shutil.copytree(prefix, self.prefix, symlinks=True,
                        ignore=shutil.ignore_patterns("reg*.tmp"))
        # The program's own account of what it showed and when it took each key, kept with
        # the test's files when the test fails: the file through Wine's drive Z:, which is /.
        self.timing_log = os.path.join(self.folder, "timing.log")
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                        HOME=os.path.join(self.folder, "home"),
                        VORTELAN_TIMING_LOG="Z:" + self.timing_log.replace("/", "\\"))
        os.makedirs(self.env["HOME"])
        self.exe = exe
        self.arguments = list(arguments)
        self.sound = sound
        self.process = None
        self.window = None
        self.client = None  # x, y, width, height of the client area in the window

    def __enter__(self):
        return self

    def __exit__(self, kind, value, traceback):
        if kind is not None:
            self.keep_backtraces()
        self.close()
        self.scratch.__exit__(kind, value, traceback)
        return False

    def keep_backtraces(self):
        """Where each of the program's threads is, kept with the test's files when the test
        failed while the program ran: its own frames as addresses in the program, for
        x86_64-w64-mingw32-addr2line."""
        if self.process is None or self.process.poll() is not None:
            return
        with open(os.path.join(self.folder, "threads.txt"), "w") as kept:
            kept.write(f"{threads(self.process.pid)}\n\n")
            kept.flush()
            try:
                subprocess.run(["winedbg", "--command", "bt all"], env=self.env, stdout=kept,
                               stderr=subprocess.STDOUT, timeout=PATIENCE)
            except subprocess.TimeoutExpired:
                kept.write("winedbg did not answer\n")

    def wine(self, *arguments):
        subprocess.run([WINE, *arguments], env=self.env, check=True, capture_output=True)

    def start(self, client_width, client_height):
        """Starts the program and waits for its window; the client area's size is told, since
        Wine draws the frame around it itself."""
        if self.sound:
            self.wine("reg", "add", r"HKCU\Software\Wine\Drivers", "/v", "Audio", "/d", "pulse",
                      "/f")
        self.out = open(os.path.join(self.folder, "out.txt"), "w+")
        self.started = time.monotonic()
        self.process = subprocess.Popen([WINE, self.exe, *self.arguments], env=self.env,
                                        stdout=self.out, stderr=subprocess.STDOUT,
                                        cwd=self.folder)
        try:
            self.window = Window.find(name="^VORTELAN", alive=lambda: self.process.poll() is None,
                                      patience=PATIENCE)
        except WindowError as error:
            ended = self.process.poll()
            raise Failure(f"the program ended with {ended}: {self.output()}" if ended is not None
                          else f"no window titled VORTELAN ({error})")
        self.window_shown = time.monotonic()
        _, _, width, height = self.window.geometry()
        border = (width - client_width) // 2
        self.client = (border, height - border - client_height, client_width, client_height)

    def output(self):
        self.out.flush()
        self.out.seek(0)
        return self.out.read()

    def capture(self):
        """The client area as it is on the screen."""
        return self.window.capture(crop=self.client)

    def picture(self, layout):
        """The game's 320x200 picture, scaled back from the client area."""
        return images.scaled_down(self.capture(), layout)

    def key(self, name, hold=0.1):
        self.window.press(name, hold=hold)

    def screenshots(self):
        return sorted(glob.glob(os.path.join(self.prefix, "drive_c", "users", "*", "Pictures",
                                             "Vortelan", "*.png")))

    def wait_for_exit(self):
        try:
            return self.process.wait(timeout=PATIENCE)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")

    def close(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True)
        subprocess.run(["wineserver", "-w"], env=self.env, capture_output=True)
        if self.process is not None:
            self.out.close()
        if os.path.isdir(self.prefix):
            remove(self.prefix)


def cpu_seconds(pid):
    """The processor time a process has used so far, or None when it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        return None


def threads(pid):
    """Each thread of a process as its state and where in the kernel it waits."""
    found = []
    for task in sorted(glob.glob(f"/proc/{pid}/task/*")):
        try:
            with open(os.path.join(task, "stat")) as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
            with open(os.path.join(task, "wchan")) as f:
                found.append(f"{state}:{f.read().strip() or '-'}")
        except OSError:
            pass
    return " ".join(found)


def wait_for_picture(session, layout, unlike, what):
    """The picture once it differs from every one in unlike and has held still for a while."""
    deadline = time.monotonic() + PATIENCE
    cpu_before = cpu_seconds(session.process.pid)
    last, before = None, None
    since = 0.0
    changes = 0
    while time.monotonic() < deadline:
        picture = session.picture(layout)
        if picture != last:
            last, before, since = picture, last, time.monotonic()
            changes += 1
        elif picture not in unlike and time.monotonic() - since >= 0.4:
            return picture
        time.sleep(0.1)
    # What the window showed, kept with the test's files, and how it had behaved.
    for name, picture in (("last", last), ("before_last", before)):
        if picture is not None:
            images.write_ppm(picture, os.path.join(session.folder, f"{name}.ppm"))
    known = [i for i, p in enumerate(unlike) if p == last]
    cpu_after = cpu_seconds(session.process.pid)
    cpu_used = "?" if None in (cpu_before, cpu_after) else f"{cpu_after - cpu_before:.1f}"
    threads_now = threads(session.process.pid)
    raise Failure(f"the window never settled on {what}: {changes} pictures in "
                  f"{PATIENCE:.0f} s, the last for {time.monotonic() - since:.1f} s"
                  f"{f', equal to the unwanted picture {known[0]}' if known else ''}; "
                  f"the title {session.window.title()!r}; the program "
                  f"{'ended' if session.process.poll() is not None else 'still running'}, "
                  f"{cpu_used} s of processor time in the wait, its threads {threads_now}")
