#!/usr/bin/env python3
"""Runs the DOS build under DOSBox and checks what it did.

  session   plays through the game with real key presses: DOSBox in a window on its own Xvfb
            display, keys from xdotool, screenshots (Ctrl+F5) and a sound recording (Ctrl+F6).
            It leaves in --out: the screenshots by name, jingle.wav, BEFORE.TXT and AFTER.TXT
            from probe.com around the game, and EXIT.TXT with the game's exit code. With
            --death it holds Space until the figure dies, and keeps death_NNN.png, the
            screenshots from the first ring to the title that follows.
  screens   compares the session's screenshots with the modelled PC's reference shots.
  jingle    checks the pitches and lengths of the jingle in jingle.wav.
  exit      checks the exit code and that vectors 9 and 75h (the keyboard's and the
            coprocessor's) and the video mode are as they were.
  helpers   runs helpers.com in DOSBox without a display and keeps the file it writes.

DOSBox's own exit status is always 0, so every program's exit code goes through a batch file.
The X server, the window, the pictures and the folders are the tests' harness's.
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import time
import wave

# The tests' harness, from the source tree, which stays as it is.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from harness import images  # noqa: E402
from harness.folders import Scratch  # noqa: E402
from harness.window import Window, WindowError  # noqa: E402
from harness.xserver import XServer  # noqa: E402

WIDTH, HEIGHT = 320, 200
TIMER_HZ = 1193180
TICK_S = 65536 / TIMER_HZ

def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


# --- Images -------------------------------------------------------------------------------

def puff_references(folder):
    """The modelled screens after one puff, one for each length of the puff in ticks."""
    names = sorted(f for f in os.listdir(folder) if f.startswith("puffed_"))
    return {name[:-4]: images.read(os.path.join(folder, name)) for name in names}


def matching_puff(image, references):
    """The name of the modelled puff that the screenshot shows, or None."""
    for name, reference in references.items():
        if images.differences(image, reference)[0] == 0:
            return name
    return None


def death_references(folder):
    """The modelled screens of a death in order: 75 rings, 3 captions, and the title as it
    comes in and stays."""
    names = sorted(f for f in os.listdir(folder) if f.startswith("death_"))
    return [images.read(os.path.join(folder, name)) for name in names]


RINGS = 75
CAPTIONS = 3


def rows(image):
    width = 3 * image.width
    return [image.rgb[width * y:width * (y + 1)] for y in range(image.height)]


def copied_over(row, old, new):
    """Whether a screen row is `old` partly copied over by `new`: the copy runs from the row's
    left, so the row is a start of `new` and the rest of `old` (either one whole included)."""
    if len(row) != len(old) or len(row) != len(new):
        return False
    start = 0
    while start < len(row) and row[start] == new[start]:
        start += 1
    # The copy moves whole pixels; the first that differs from `new` may still match `old`.
    start -= start % 3
    return row[start:] == old[start:]


def death_place(image, references):
    """The place in the death's screens that a screenshot shows: j when it is screen j, or
    else when each of its rows is that of screen j with the row of screen j + 1 copied over
    some or all of it, from the left (DOSBox may draw a frame, even a line, while the game
    copies the next screen into video memory); None when it is neither."""
    shot = rows(image)
    screens = [rows(r) for r in references]
    for j, screen in enumerate(screens):
        if shot == screen:
            return j
    for j, screen in enumerate(screens):
        following = screens[j + 1] if j + 1 < len(screens) else screen
        if len(shot) == len(screen) and all(copied_over(s, a, b)
                                            for s, a, b in zip(shot, screen, following)):
            return j
    return None


# --- DOSBox -------------------------------------------------------------------------------

CONFIG = """\
[sdl]
fullscreen=false
output=surface
autolock=false
[dosbox]
machine=svga_s3
memsize=16
captures={captures}
[render]
frameskip=0
aspect=false
scaler=none
[cpu]
core=normal
cputype=auto
cycles={cycles}
[mixer]
nosound=true
rate=44100
[speaker]
pcspeaker=true
pcrate=44100
tandy=off
disney=false
[sblaster]
sbtype=none
[gus]
gus=false
[dos]
keyboardlayout=none
[autoexec]
mount c "{drive}"
c:
call RUN.BAT
exit
"""


def errorlevel_chain(output):
    """Batch lines that write the last program's exit code to `output`: "if errorlevel N"
    holds for a code of N or more, so the chain asks from 255 down."""
    lines = ["if errorlevel %d goto code%d" % (n, n) for n in range(255, 0, -1)]
    lines += ["echo 0>%s" % output, "goto coded"]
    for n in range(255, 0, -1):
        lines += [":code%d" % n, "echo %d>%s" % (n, output), "goto coded"]
    lines.append(":coded")
    return lines


class DosBox:
    """DOSBox with a config, a HOME and a C: drive of its own. The drive's files must be in
    place before it starts, as it runs the batch file at once."""

    def __init__(self, work):
        self.work = work
        self.drive = os.path.join(work, "c")
        self.captures = os.path.join(work, "captures")
        self.home = os.path.join(work, "home")
        for d in (self.drive, self.captures, self.home):
            os.makedirs(d, exist_ok=True)
        self.process = None

    def add_file(self, path, name):
        shutil.copy(path, os.path.join(self.drive, name))

    def start(self, dosbox, batch_lines, display=None, cycles="auto"):
        with open(os.path.join(self.drive, "RUN.BAT"), "w", newline="\r\n") as f:
            f.write("@echo off\n" + "\n".join(batch_lines) + "\n")
        config = os.path.join(self.work, "dosbox.conf")
        with open(config, "w") as f:
            f.write(CONFIG.format(captures=self.captures, drive=self.drive, cycles=cycles))
        env = dict(os.environ, HOME=self.home, SDL_AUDIODRIVER="dummy")
        if display is None:
            env["SDL_VIDEODRIVER"] = "dummy"
            env.pop("DISPLAY", None)
        else:
            env["DISPLAY"] = display
        self.log = open(os.path.join(self.work, "dosbox.log"), "w")
        self.process = subprocess.Popen([dosbox, "-conf", config], env=env, cwd=self.work,
                                        stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=subprocess.STDOUT)

    def drive_file(self, name):
        """A file on the C: drive, whatever the case DOSBox gave its name."""
        for entry in os.listdir(self.drive):
            if entry.upper() == name.upper():
                return os.path.join(self.drive, entry)
        return None

    def output(self):
        self.log.flush()
        with open(self.log.name, errors="replace") as f:
            return f.read()

    def wait(self, timeout):
        try:
            self.process.wait(timeout=timeout)
            return True
        except subprocess.TimeoutExpired:
            return False

    def stop(self):
        if self.process is None:
            return
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.log.close()


class Keyboard:
    """Key presses into DOSBox's window, each held for several of its frames."""

    HOLD_S = 0.15

    def __init__(self, window):
        self.window = window
        # The pointer in the window, which DOSBox leaves free (autolock=false).
        window.run("mousemove", "--window", window.id, "10", "10")

    def hold(self, key):
        self.window.focus()
        self.window.down(key)

    def release(self, key):
        self.window.focus()
        self.window.up(key)

    def press(self, *keys, hold=HOLD_S):
        self.window.focus()
        self.window.press(*keys, hold=hold)
        time.sleep(0.05)


class Session:
    """One run of the game in DOSBox, driven by keys, between two probes of the machine."""

    def __init__(self, args, work):
        self.args = args
        self.out = args.out
        self.reference = os.path.join(args.out, "reference")
        self.work = work
        self.dosbox = DosBox(work)
        self.keyboard = None
        self.log = open(os.path.join(args.out, "session.log"), "w")

    def note(self, text):
        print(text)
        self.log.write(text + "\n")
        self.log.flush()

    def captures(self, suffix):
        return sorted(f for f in os.listdir(self.dosbox.captures) if f.endswith(suffix))

    def screenshot(self):
        """Ctrl+F5, pressed again each second until a new PNG comes: a DOSBox that has only
        just opened its window may not take the keys yet."""
        before = set(self.captures(".png"))
        end = time.monotonic() + 60
        while time.monotonic() < end:
            self.keyboard.press("ctrl", "F5")
            pressed = time.monotonic()
            while time.monotonic() < pressed + 1:
                new = sorted(set(self.captures(".png")) - before)
                if new:
                    path = os.path.join(self.dosbox.captures, new[0])
                    for _ in range(20):  # until DOSBox has written all of it
                        try:
                            return path, images.read(path)
                        except images.BadImage:
                            time.sleep(0.1)
                time.sleep(0.05)
        raise RuntimeError("Ctrl+F5 gave no screenshot")

    def wait_for_screen(self, name, matches, timeout=60):
        """Takes screenshots until one matches; keeps the last one as NAME.png either way."""
        end = time.monotonic() + timeout
        while True:
            path, image = self.screenshot()
            ok = matches(image)
            if ok or time.monotonic() > end:
                shutil.copy(path, os.path.join(self.out, name + ".png"))
                self.note("screen %s: %s" % (name, "seen" if ok else "NOT SEEN"))
                return ok
            time.sleep(0.2)

    def finished_wave(self, timeout=60):
        """The sound recording once DOSBox has closed it: it writes the sizes in the header
        last."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for name in self.captures(".wav"):
                path = os.path.join(self.dosbox.captures, name)
                with open(path, "rb") as f:
                    header = f.read(8)
                if len(header) == 8 and header[:4] == b"RIFF" and \
                        struct.unpack("<I", header[4:])[0] + 8 == os.path.getsize(path) > 44:
                    return path
            time.sleep(0.05)
        return None

    def reference_image(self, name):
        return images.read(os.path.join(self.reference, name + ".ppm"))

    def showing(self, name):
        reference = self.reference_image(name)
        return lambda image: images.differences(image, reference)[0] == 0

    def run(self):
        os.makedirs(self.reference, exist_ok=True)
        language = ["--language", "en"] if self.args.english else []
        death = ["--death"] if self.args.death else []
        subprocess.run([self.args.reference_tool] + language + death + [self.reference],
                       check=True)
        self.dosbox.add_file(self.args.game, "VORTELAN.COM")
        self.dosbox.add_file(self.args.probe, "PROBE.COM")
        probe = "probe.com /50" if self.args.fifty_rows else "probe.com"
        # The switch in lower case: DOS's switches are read in either case.
        game = "vortelan.com /en" if self.args.english else "vortelan.com"
        batch = ["%s BEFORE.TXT" % probe, game] + errorlevel_chain("EXIT.TXT") + \
                ["probe.com AFTER.TXT"]
        x = XServer((800, 600), log=os.path.join(self.work, "xvfb.log"))
        try:
            x.start()
            self.dosbox.start(self.args.dosbox, batch, x.display)
            alive = lambda: self.dosbox.process.poll() is None  # noqa: E731
            try:
                window = Window.find(x.env(), window_class="dosbox", alive=alive)
            except WindowError as error:
                raise RuntimeError(f"{error}: {self.dosbox.output()}")
            self.keyboard = Keyboard(window)
            started = time.monotonic()
            self.play()
            exited = self.dosbox.wait(30)
            self.note("DOSBox exited: %s, after %.1f s of play" % (exited, time.monotonic() - started))
        finally:
            self.dosbox.stop()
            x.stop()
        for name in ("BEFORE.TXT", "AFTER.TXT", "EXIT.TXT"):
            found = self.dosbox.drive_file(name)
            if found:
                shutil.copy(found, os.path.join(self.out, name))
        self.log.close()
        return exited

    def play(self):
        k = self.keyboard
        if self.args.death:
            self.play_to_death()
            return
        if self.args.fifty_rows or self.args.english:
            # Straight out: no sound, Escape at the title, Space at the health warning.
            self.wait_for_screen("sound", self.showing("sound"))
            k.press("2")
            self.wait_for_screen("title", self.showing("title"))
            k.press("Escape")
            self.wait_for_screen("warning", self.showing("warning"))
            k.press("space")
            return
        self.wait_for_screen("sound", self.showing("sound"))
        k.press("1")
        self.wait_for_screen("title", self.showing("title"))
        k.press("space")
        self.wait_for_screen("menu", self.showing("menu"))
        waves = set(self.captures(".wav"))
        k.press("ctrl", "F6")  # starts the recording
        # A busy DOSBox may take the hotkey late, and the jingle must not begin before the
        # recording does: its file appears as the recording starts.
        end = time.monotonic() + 10
        while not set(self.captures(".wav")) - waves and time.monotonic() < end:
            time.sleep(0.05)
        time.sleep(0.2)
        k.press("1")
        self.wait_for_screen("play", self.showing("play"))
        k.press("ctrl", "F6")  # ends it
        wave_file = self.finished_wave()
        if wave_file:
            shutil.copy(wave_file, os.path.join(self.out, "jingle.wav"))
        self.note("jingle recorded: %s" % bool(wave_file))
        # One puff of a second and a half: raised, inhaled, banked, exhaled.
        k.press("space", hold=1.5)
        puffs = puff_references(self.reference)
        self.wait_for_screen("puffed", lambda image: matching_puff(image, puffs) is not None)
        k.press("Escape")
        self.wait_for_screen("warning", self.showing("warning"))
        k.press("space")


    def play_to_death(self):
        """Sound on, the normal game, and Space held from the play screen until the first
        ring shows; screenshots until the title comes back, then Escape and Space."""
        k = self.keyboard
        deaths = death_references(self.reference)
        self.wait_for_screen("sound", self.showing("sound"))
        k.press("1")
        self.wait_for_screen("title", self.showing("title"))
        k.press("space")
        self.wait_for_screen("menu", self.showing("menu"))
        k.press("1")
        self.wait_for_screen("play", self.showing("play"))
        k.hold("space")
        held, kept, places = True, 0, []
        # Without a coprocessor at DOSBox's usual speed a ring takes several ticks.
        end = time.monotonic() + 150
        try:
            while time.monotonic() < end:
                path, image = self.screenshot()
                place = death_place(image, deaths)
                if place is None and kept == 0:
                    continue  # still inhaling
                if held:
                    k.release("space")
                    held = False
                shutil.copy(path, os.path.join(self.out, "death_%03d.png" % kept))
                kept += 1
                places.append(place)
                if place == len(deaths) - 1:
                    break
        finally:
            if held:
                k.release("space")
        self.note("death: %d screenshots, at %s" % (kept, places))
        k.press("Escape")
        self.wait_for_screen("warning", self.showing("warning"))
        k.press("space")


# --- Checks -------------------------------------------------------------------------------

def screen_differences(args, name):
    shot = os.path.join(args.out, name + ".png")
    if not os.path.exists(shot):
        return ["%s: no screenshot" % name]
    count, box = images.differences(images.read(shot), images.read(
        os.path.join(args.out, "reference", name + ".ppm")))
    print("%s: %d pixels differ%s" % (name, count, " in %s" % (box,) if box else ""))
    if count:
        return ["%s: %d pixels differ from the reference, within %s" % (name, count, box)]
    return []


def check_death(args):
    """The screenshots of the death: each one a screen of the model's death, in order, at
    least three rings among them, and the last one the title."""
    deaths = death_references(os.path.join(args.out, "reference"))
    if len(deaths) <= RINGS + CAPTIONS:
        return ["the model's death has only %d screens" % len(deaths)]
    shots = sorted(f for f in os.listdir(args.out) if f.startswith("death_") and
                   f.endswith(".png"))
    places = [death_place(images.read(os.path.join(args.out, f)), deaths) for f in shots]
    print("death: screenshots at %s of the model's %d screens" % (places, len(deaths)))
    bad = ["%s is no screen of the death" % f for f, p in zip(shots, places) if p is None]
    known = [p for p in places if p is not None]
    if known != sorted(known):
        bad.append("the death's screens came out of order")
    rings = set(p for p in known if p < RINGS)
    if len(rings) < 3:
        bad.append("%d rings seen, not 3 or more" % len(rings))
    if not places or places[-1] != len(deaths) - 1:
        bad.append("the title did not come back after the death")
    return bad


def check_screens(args):
    if args.death:
        bad = check_death(args)
        for name in ["sound", "title", "menu", "play", "warning"]:
            bad += screen_differences(args, name)
        if bad:
            fail("; ".join(bad))
        print("OK: the screens are the reference's, the death's included")
        return
    short = args.fifty_rows or args.english
    names = ["sound", "title", "warning"] if short else \
        ["sound", "title", "menu", "play", "warning"]
    bad = []
    for name in names:
        bad += screen_differences(args, name)
    if not short:
        # The score depends on how many ticks Space was held, which xdotool cannot fix; the
        # screen has to be the model's after a puff of some length.
        shot = os.path.join(args.out, "puffed.png")
        puffs = puff_references(os.path.join(args.out, "reference"))
        match = matching_puff(images.read(shot), puffs) if os.path.exists(shot) else None
        if match is None:
            bad.append("puffed: the screen after the puff is none of the model's")
        else:
            print("puffed: the model's screen after a puff of %s ticks" % match.split("_")[1])
    if bad:
        fail("; ".join(bad))
    print("OK: the screens are the reference's")


def expected_jingle():
    """The jingle's 44 tones as the speaker plays them: 1,193,180 Hz over the divisor."""
    tones = []
    for f in range(220, 440, 20):
        for d in range(0, 31, 10):
            tones.append(TIMER_HZ / (TIMER_HZ // (f + d)))
    return tones


def tones_in(path):
    """The steady tones of a recording of square waves, as (frequency, start s, length s)."""
    with wave.open(path) as w:
        rate, channels, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
        frames = w.readframes(w.getnframes())
    if width != 2:
        raise ValueError("16-bit samples expected")
    values = struct.unpack("<%dh" % (len(frames) // 2), frames)
    samples = [sum(values[i:i + channels]) / channels for i in range(0, len(values), channels)]
    peak = max(abs(v) for v in samples) or 1
    # Rising edges through the middle between the levels, at a fraction of a sample; a wave
    # counts as having gone low only once it is well below the middle.
    middle = (max(samples) + min(samples)) / 2
    low = middle - 0.25 * peak
    edges, armed = [], False
    for i in range(1, len(samples)):
        if samples[i] < low:
            armed = True
        elif armed and samples[i - 1] <= middle < samples[i]:
            a, b = samples[i - 1], samples[i]
            edges.append((i - 1 + (middle - a) / (b - a)) / rate)
            armed = False
    # Runs of periods of one length. DOSBox puts an edge on a whole sample, or nearly, so a
    # period may be a sample longer or shorter than the run's; neighbouring tones of the jingle
    # are two samples or more apart. A tone lasts from its first rising edge to its last, and
    # the period across a change of tone belongs to neither.
    tones, run = [], []
    tolerance = 1.6 / rate

    def close():
        if len(run) >= 3:
            start, end = run[0], run[-1]
            tones.append(((len(run) - 1) / (end - start), start, end - start))

    for t in edges:
        if len(run) >= 2:
            period = (run[-1] - run[0]) / (len(run) - 1)
            if abs((t - run[-1]) - period) > tolerance:
                close()
                # Two edges that the next one does not follow are no tone, but the second may
                # be the next tone's first: a tone cut to a single period before it (the first
                # tone, when the key came just before a tick) gives such a pair.
                run = run[-1:] if len(run) == 2 else []
        run.append(t)
    close()
    return tones


def check_jingle(args):
    path = os.path.join(args.out, "jingle.wav")
    if not os.path.exists(path):
        fail("no recording of the jingle")
    tones = tones_in(path)
    expected = expected_jingle()
    print("tones heard: " + " ".join("%.1f" % f for f, _, _ in tones))
    # The first tone sounds from the key press to the next tick, which may be less than a
    # period of it, and then it is not heard.
    if len(tones) == len(expected) - 1:
        print("the first tone was too short to hear")
        expected = expected[1:]
        first_at_a_tick = 0
    else:
        first_at_a_tick = 1
    if len(tones) != len(expected):
        fail("%d tones heard, %d expected" % (len(tones), len(expected)))
    bad = []
    for n, ((f, start, length), want) in enumerate(zip(tones, expected)):
        if abs(f - want) > 0.005 * want:
            bad.append("tone %d is %.1f Hz, not %.1f" % (n + 1, f, want))
    # Every tone but the first starts at a timer tick, and all but the last last one tick (less
    # the part of a period between the edge and the tick). The last one sounds on through half
    # a second's pause, which ends at the tick nearest to it.
    for n in range(first_at_a_tick, len(tones) - 1):
        f, start, length = tones[n]
        if not TICK_S - 2.5 / f <= length <= TICK_S + 0.5 / f:
            bad.append("tone %d lasts %.1f ms, not one tick" % (n + 1, 1000 * length))
    last = tones[-1][2]
    if not 0.44 <= last <= 0.56:
        bad.append("the last tone lasts %.0f ms, not about 500" % (1000 * last))
    if bad:
        fail("; ".join(bad))
    print("OK: %d tones of 1 tick from %.0f to %.0f Hz, the last for %.0f ms"
          % (len(tones), tones[0][0], tones[-1][0], 1000 * last))


def read_probe(path):
    return dict(word.split("=", 1) for word in open(path).read().split())


def check_exit(args):
    bad = []
    exit_file = os.path.join(args.out, "EXIT.TXT")
    code = open(exit_file).read().strip() if os.path.exists(exit_file) else None
    print("exit code: %s" % code)
    if code != "0":
        bad.append("exit code %s, not 0" % code)
    paths = [os.path.join(args.out, n) for n in ("BEFORE.TXT", "AFTER.TXT")]
    if not all(os.path.exists(p) for p in paths):
        fail("the probe did not run before and after the game")
    before, after = (read_probe(p) for p in paths)
    print("before: %s\nafter:  %s" % (before, after))
    if args.fifty_rows and before.get("ROWS") != "50":
        bad.append("the probe could not set 50 rows: %s" % before.get("ROWS"))
    for key in ("VECTOR9", "VECTOR75", "MODE", "ROWS"):
        if before.get(key) != after.get(key):
            bad.append("%s was %s before the game and %s after it"
                       % (key, before.get(key), after.get(key)))
    if bad:
        fail("; ".join(bad))
    print("OK: exit code 0; vectors 9 and 75h, mode and rows as they were")


def run_helpers(args):
    with Scratch("dosbox-helpers") as work:
        dosbox = DosBox(work)
        dosbox.add_file(args.program, "HELPERS.COM")
        dosbox.start(args.dosbox, ["helpers.com HELPERS.BIN"] + errorlevel_chain("EXIT.TXT"),
                     cycles=args.cycles)
        try:
            if not dosbox.wait(120):
                fail("DOSBox did not finish within 120 s")
        finally:
            dosbox.stop()
        exit_file, answers = dosbox.drive_file("EXIT.TXT"), dosbox.drive_file("HELPERS.BIN")
        code = open(exit_file).read().strip() if exit_file else None
        if code != "0" or answers is None:
            fail("helpers.com ended with code %s%s" % (code, "" if answers else ", no answers"))
        shutil.copy(answers, args.out)
    print("OK: helpers.com wrote %d bytes" % os.path.getsize(args.out))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("command", choices=["session", "screens", "jingle", "exit", "helpers"])
    parser.add_argument("--out", required=True, help="the session's folder, or the helpers' file")
    parser.add_argument("--dosbox")
    parser.add_argument("--game")
    parser.add_argument("--probe")
    parser.add_argument("--program")
    parser.add_argument("--reference-tool")
    parser.add_argument("--fifty-rows", action="store_true",
                        help="start the game from a 50-row text screen, and leave at once")
    parser.add_argument("--english", action="store_true",
                        help="start the game with /EN, and leave at once")
    parser.add_argument("--death", action="store_true",
                        help="play a game until the figure dies, then leave")
    parser.add_argument("--cycles", default="auto",
                        help="DOSBox's speed for helpers (auto, max or fixed N)")
    args = parser.parse_args()
    if args.command == "session":
        shutil.rmtree(args.out, ignore_errors=True)
        os.makedirs(args.out)
        with Scratch("dosbox-session") as work:
            if not Session(args, work).run():
                fail("DOSBox was still running after the game should have ended")
    elif args.command == "screens":
        check_screens(args)
    elif args.command == "jingle":
        check_jingle(args)
    elif args.command == "exit":
        check_exit(args)
    elif args.command == "helpers":
        run_helpers(args)


if __name__ == "__main__":
    main()
