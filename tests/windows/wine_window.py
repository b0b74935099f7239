"""The Windows program in a window under Wine, driven by real key events (xdotool) in the X
server of DISPLAY: a private copy of the tests' Wine prefix for each run, the window found and
its client area captured as the game's 320x200 picture."""

import glob
import os
import shutil
import subprocess
import tempfile
import time

WINE = "/usr/lib/wine/wine64"
# Generous limits for a loaded machine: they only end a run that has gone wrong.
PATIENCE = 60.0


class Failure(Exception):
    pass


def ppm_pixels(data):
    """The width, height and RGB bytes of a binary PPM (P6, maxval 255)."""
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise Failure("not a P6 picture")
    width, height = int(fields[1]), int(fields[2])
    at += 1
    return width, height, data[at:at + width * height * 3]


def png_pixels(path):
    """A PNG file's RGB bytes, 320x200 expected."""
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                          capture_output=True).stdout
    width, height, rgb = ppm_pixels(data)
    if (width, height) != (320, 200):
        raise Failure(f"{path} is {width}x{height}, not 320x200")
    return rgb


def differing_pixels(a, b):
    return sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])


class Session:
    """One run of the program, in a prefix and a home folder of its own under a temporary
    folder that goes when the session does."""

    def __init__(self, prefix, exe, arguments=(), sound=False):
        self.folder = tempfile.mkdtemp(prefix="vortelan-wine-")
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
        deadline = time.monotonic() + PATIENCE
        while self.window is None:
            if self.process.poll() is not None:
                raise Failure(f"the program ended with {self.process.returncode}: {self.output()}")
            if time.monotonic() > deadline:
                raise Failure("no window titled VORTELAN")
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^VORTELAN"],
                                   capture_output=True, text=True).stdout.split()
            if found:
                self.window = found[0]
            else:
                time.sleep(0.05)
        self.window_shown = time.monotonic()
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.window],
                                  capture_output=True, text=True, check=True).stdout
        size = dict(line.split("=") for line in geometry.split())
        width, height = int(size["WIDTH"]), int(size["HEIGHT"])
        border = (width - client_width) // 2
        self.client = (border, height - border - client_height, client_width, client_height)
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], capture_output=True)

    def output(self):
        self.out.flush()
        self.out.seek(0)
        return self.out.read()

    def capture(self):
        """The client area as it is on the screen: width, height and RGB bytes."""
        x, y, width, height = self.client
        data = subprocess.run(["import", "-window", self.window, "-crop",
                               f"{width}x{height}+{x}+{y}", "+repage", "-depth", "8", "ppm:-"],
                              check=True, capture_output=True).stdout
        return ppm_pixels(data)

    def picture(self, layout):
        """The game's 320x200 picture, scaled back from the client area: each game pixel is
        read at the middle of the block of window pixels that shows it."""
        width, _, rgb = self.capture()
        x0, y0, w, h = layout
        out = bytearray()
        for j in range(200):
            y = y0 + (j * h // 200 + (j + 1) * h // 200) // 2
            for i in range(320):
                x = x0 + (i * w // 320 + (i + 1) * w // 320) // 2
                at = (y * width + x) * 3
                out += rgb[at:at + 3]
        return bytes(out)

    def key(self, name, hold=0.1):
        subprocess.run(["xdotool", "keydown", name], check=True)
        time.sleep(hold)
        subprocess.run(["xdotool", "keyup", name], check=True)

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
        shutil.rmtree(self.folder, ignore_errors=True)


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
