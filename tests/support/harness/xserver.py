"""A real X server for the tests: Xvfb on a display of its own, with openbox as its window
manager when a test needs one."""

import os
import select
import shutil
import subprocess
import time

# Only against a hang: every wait here ends on an event long before.
PATIENCE_S = 120


class Unavailable(Exception):
    """No X server can be had here: the tests that need one are skipped."""


def answers(display):
    """Whether an X server answers on the display."""
    if shutil.which("xdotool") is None:
        return False
    return subprocess.run(["xdotool", "getdisplaygeometry"], env=dict(os.environ, DISPLAY=display),
                          capture_output=True).returncode == 0


class XServer:
    """Xvfb on the first free display, ready once start() returns; stop() ends it. Its clients
    see it through env().

    The server runs with -noreset: an X server whose last client leaves resets itself, and a
    client that connects meanwhile is turned away. SDL connects twice as it starts (to see
    whether X is there, then for real), and on a busy machine a window search can come and go
    in between; the program then ends with "Couldn't open X11 display"."""

    def __init__(self, size=(1280, 1024), window_manager=False, log=None):
        self.size, self.window_manager, self.log = size, window_manager, log
        self.server = self.manager = None
        self.display = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *_):
        self.stop()
        return False

    def env(self, base=None):
        env = dict(os.environ if base is None else base, DISPLAY=self.display)
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def start(self):
        if shutil.which("Xvfb") is None:
            raise Unavailable("Xvfb is not installed (Debian: apt-get install xvfb)")
        if shutil.which("xdotool") is None:
            raise Unavailable("xdotool is not installed (Debian: apt-get install xdotool)")
        read, write = os.pipe()
        log = open(self.log, "w") if self.log else subprocess.DEVNULL
        width, height = self.size
        try:
            # Xvfb writes the display's number to the pipe once it takes connections.
            self.server = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(write,), stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        finally:
            os.close(write)
            if self.log:
                log.close()
        with os.fdopen(read) as pipe:
            ready, _, _ = select.select([pipe], [], [], PATIENCE_S)
            number = pipe.readline().strip() if ready else ""
        if not number:
            self.stop()
            raise Unavailable("Xvfb could not be started")
        self.display = ":" + number
        if self.window_manager:
            self._start_window_manager()
        return self

    def _start_window_manager(self):
        if shutil.which("openbox") is None:
            self.window_manager = False
            return
        self.manager = subprocess.Popen(["openbox", "--sm-disable"], env=self.env(),
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        # Ready once it answers for the desktops, which only a window manager does.
        deadline = time.monotonic() + PATIENCE_S
        while subprocess.run(["xdotool", "get_num_desktops"], env=self.env(),
                             capture_output=True).returncode != 0:
            if self.manager.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise RuntimeError("openbox did not start")
            time.sleep(0.05)

    def stop(self):
        for process in (self.manager, self.server):
            if process is not None and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.manager = self.server = None
