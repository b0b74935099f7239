#!/usr/bin/env python3
"""The cross-built game in a real window, under qemu's user-mode emulation and an Xvfb of its
own: its window shows the screens that the headless host's shots show, from the sound question
through the title to the health warning, and Esc there ends it with status 0. Prints how long
the window took to come and each screen after its key.

  window_test.py DESKTOP HEADLESS

DESKTOP and HEADLESS run the cross build's vortelan-desktop and vortelan under the emulator.
"""
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from harness import images  # noqa: E402
from harness.folders import Scratch  # noqa: E402
from harness.window import Window, until  # noqa: E402
from harness.xserver import Unavailable, XServer  # noqa: E402

# --scale 2 with the 4:3 picture: a 640x480 window that the picture fills.
ARGUMENTS = ["--scale", "2", "--no-pause"]
LAYOUT = (0, 0, 640, 480)
# An emulated program draws its first frames slowly; this only ends a run gone wrong.
PATIENCE_S = 120.0

# The same keys for the headless host, its shots taken once each screen has settled.
SCRIPT = """\
1000 shot question
1100 down 1
1200 up 1
3000 shot title
3100 down esc
3200 up esc
5000 shot warning
5100 end
"""
KEYS = [("1", "title"), ("Escape", "warning")]


def main():
    desktop, headless = sys.argv[1:]
    with Scratch("arm-window") as folder:
        script = os.path.join(folder, "screens.script")
        with open(script, "w") as f:
            f.write(SCRIPT)
        shots = os.path.join(folder, "shots")
        os.mkdir(shots)
        subprocess.run([headless, "--headless", script, "--shots", shots], check=True)
        screens = {name: images.read(os.path.join(shots, f"{name}.png"))
                   for name in ("question", "title", "warning")}

        try:
            x = XServer((1024, 768), window_manager=True).start()
        except Unavailable as reason:
            print(f"SKIPPED: {reason}", file=sys.stderr)
            return 77
        try:
            env = x.env()
            for name in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
                env[name] = os.path.join(folder, name.lower())
                os.makedirs(env[name], exist_ok=True)
            env["SDL_AUDIODRIVER"] = "dummy"
            started = time.monotonic()
            with open(os.path.join(folder, "output"), "w") as output:
                program = subprocess.Popen([desktop, *ARGUMENTS], env=env, stdout=output,
                                           stderr=subprocess.STDOUT)
            try:
                window = Window.find(env, name="^VORTELAN", alive=lambda: program.poll() is None,
                                     patience=PATIENCE_S)

                def shows(name):
                    until(lambda: images.scaled_down(window.capture(), LAYOUT) == screens[name],
                          f"the window does not show the {name} screen", PATIENCE_S,
                          alive=lambda: program.poll() is None)
                    print(f"{name}: {time.monotonic() - started:.1f} s", flush=True)

                shows("question")
                for key, screen in KEYS:
                    window.press(key, hold=0.3)
                    shows(screen)
                window.press("Escape", hold=0.3)
                status = program.wait(PATIENCE_S)
                print(f"ended with {status}: {time.monotonic() - started:.1f} s")
                return 0 if status == 0 else 1
            finally:
                if program.poll() is None:
                    program.kill()
                    program.wait()
        finally:
            x.stop()


if __name__ == "__main__":
    sys.exit(main())
