"""The Windows program in a window under Wine, driven by real key events in the X server of
DISPLAY: a private copy of the tests' Wine prefix for each run, the window found and its client
area captured as the game's 320x200 picture. The window, the pictures and the folder are the
tests' harness's."""

import glob
import os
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
        subprocess.run(["cp", "-a", prefix, self.prefix], check=True)
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                        HOME=os.path.join(self.folder, "home"))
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
        self.close()
        self.scratch.__exit__(kind, value, traceback)
        return False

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


def wait_for_picture(session, layout, unlike, what):
    """The picture once it differs from every one in unlike and has held still for a while."""
    deadline = time.monotonic() + PATIENCE
    last = None
    since = 0.0
    while time.monotonic() < deadline:
        picture = session.picture(layout)
        if picture != last:
            last, since = picture, time.monotonic()
        elif picture not in unlike and time.monotonic() - since >= 0.4:
            return picture
        time.sleep(0.1)
    raise Failure(f"the window never settled on {what}")
