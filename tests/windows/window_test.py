#!/usr/bin/env python3
"""The Windows program under Wine, in a window of the X server in DISPLAY, played with real
keys.
  window_test.py play PREFIX EXE NATIVE   the game from its sound question to its exit, each
                                          step's window picture against the F12 screenshot,
                                          and the recording replayed by the native headless
                                          host to the same screens
  window_test.py close PREFIX EXE         Alt+F4 ends the program with status 0
  window_test.py pause PREFIX EXE         away from the window a Cancer countdown stands
                                          still and the title says so; back, it goes on;
                                          with --no-pause it runs on, but stands while
                                          the window is dragged, and Space let go in the
                                          drag is let go once
  window_test.py settings PREFIX EXE      full screen chosen in one run is kept for the
                                          next, its picture letterboxed and sharp; options
                                          on the command line (--language) are not kept
  window_test.py tones PREFIX EXE NATIVE  the title zoom's tones, heard through a null sink
                                          of a private PulseAudio server, have the pitches
                                          and lengths of the replay's trace
  window_test.py menu PREFIX EXE          P and Pause stand the countdown with "PREMOR" over
                                          the picture; F1 opens the menu over it, its arrows
                                          and Enter change the volume and the scanlines, kept
                                          at once, and a click on its last entry ends the
                                          program with status 0
  window_test.py scores PREFIX EXE        a damaged best-scores file in %APPDATA%\Vortelan is
                                          told and set aside; a game played to its death is
                                          in the new one and on the menu's page of them
NATIVE is the native program, whose headless host replays the recording."""

import glob
import os
import subprocess
import sys
import time

# The helpers are imported from the source tree, which stays as it is.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tones import heard_tones, traced_tones
from wine_window import (BLACK, PATIENCE, Failure, Scratch, Session, WindowError,
                         differing_pixels, screenshot, wait_for_picture)
from harness import screen_text  # noqa: E402 (on wine_window's path)
from harness.screen_text import read_centred, read_row  # noqa: E402
from harness.sound_server import SoundServer, Unavailable  # noqa: E402

# --scale 2 with the 4:3 picture: a 640x480 client area that the picture fills.
ARGUMENTS = ["--scale", "2"]
LAYOUT = (0, 0, 640, 480)


def take_screenshot(session, picture, name, layout=LAYOUT):
    """F12, and the file it writes: equal to the picture in the window, which shows it again
    once the screenshot's notice over it has gone."""
    before = set(session.screenshots())
    session.key("F12")
    deadline = time.monotonic() + 30
    while not set(session.screenshots()) - before:
        if time.monotonic() > deadline:
            raise Failure(f"F12 at {name} wrote no screenshot: {session.output()}")
        time.sleep(0.05)
    # Not the last by name: a second one in the same second is named -2.
    (path,) = set(session.screenshots()) - before
    wrong = differing_pixels(screenshot(path), picture)
    if wrong:
        raise Failure(f"{name}: the screenshot differs from the window in {wrong} pixels")
    deadline = time.monotonic() + 30
    while session.picture(layout) != picture:
        if time.monotonic() > deadline:
            raise Failure(f"{name}: the screenshot's notice stayed over the picture")
        time.sleep(0.1)
    return path


def play(prefix, exe, native):
    with Scratch("play") as work, \
            Session(prefix, exe, ARGUMENTS + ["--record", os.path.join(work, "session.script")]) \
            as session:
        record = os.path.join(work, "session.script")
        session.start(640, 480)
        seen = [BLACK]
        steps = []

        def step(name, key=None, hold=0.1):
            if key is not None:
                session.key(key, hold)
            picture = wait_for_picture(session, LAYOUT, seen, name)
            seen.append(picture)
            steps.append((name, take_screenshot(session, picture, name)))
            return picture

        step("the sound question")
        step("the title", "1")
        step("the mode menu", "space")
        before_puff = step("the play field", "1")
        # A puff of a second, then the exhale: the score is banked.
        session.key("space", 1.0)
        banked = wait_for_picture(session, LAYOUT, seen, "the banked score")
        if differing_pixels(banked, before_puff) == 0:
            raise Failure("the puff banked nothing")
        seen.append(banked)
        steps.append(("the banked score", take_screenshot(session, banked, "the banked score")))
        step("the health warning", "Escape")
        session.key("Escape")
        try:
            status = session.wait_for_exit()
        except Failure:
            session.process.kill()
            session.process.wait()
            raise Failure(f"the program did not end; its output: {session.output()}")
        if status != 0:
            raise Failure(f"the program ended with status {status}: {session.output()}")

        # The recording, replayed headless, gives the same screens at its shots.
        with open(record) as script:
            text = script.read()
        names = [line.split()[2] for line in text.splitlines() if " shot " in line]
        if len(names) != len(steps) or not text.rstrip().endswith("end"):
            raise Failure(f"the recording holds {len(names)} shots of {len(steps)}:\n{text}")
        shots = os.path.join(work, "shots")
        os.mkdir(shots)
        subprocess.run([native, "--headless", record, "--shots", shots], check=True)
        for (what, path), name in zip(steps, names):
            if os.path.basename(path) != name + ".png":
                raise Failure(f"{what}: the recording names {name}, the file is {path}")
            wrong = differing_pixels(screenshot(os.path.join(shots, name + ".png")),
                                     screenshot(path))
            if wrong:
                raise Failure(f"{what}: the replay differs from the screenshot in {wrong} pixels")
        print(f"{len(steps)} screens alike in the window, its screenshots and the replay")


def close(prefix, exe):
    with Session(prefix, exe, ARGUMENTS) as session:
        session.start(640, 480)
        wait_for_picture(session, LAYOUT, [BLACK], "the sound question")
        session.window.tap("alt+F4")
        status = session.wait_for_exit()
        if status != 0:
            raise Failure(f"closing the window ended the program with {status}")
        # The tests' prefix has no sound driver: the game plays silent, and says so once.
        said = session.output().splitlines()
        if len(said) != 1 or not said[0].startswith("vortelan: no sound ("):
            raise Failure(f"without a sound device the program said: {said}")


def title(session):
    return session.window.title()


def wait_for_title(session, wanted):
    try:
        session.window.wait_for_title(wanted)
    except WindowError as error:
        raise Failure(str(error))


def moves(session, seconds=2.5):
    """Whether the picture changes within the time: the countdown moves every second, so
    2.5 s of a still picture show that the game stands."""
    first = session.picture(LAYOUT)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        time.sleep(0.2)
        if session.picture(LAYOUT) != first:
            return True
    return False


def goes_on(session):
    """Whether the picture changes at all: a busy machine's program may be slow to show the
    countdown's next second, but a game that stands never shows it."""
    return moves(session, PATIENCE)


def cancer_game(session):
    """The program started, and the game against the countdown begun; its window."""
    session.start(640, 480)
    question = wait_for_picture(session, LAYOUT, [BLACK], "the sound question")
    session.key("2")
    title_screen = wait_for_picture(session, LAYOUT, [BLACK, question], "the title")
    session.key("space")
    menu = wait_for_picture(session, LAYOUT, [BLACK, question, title_screen], "the mode menu")
    session.key("2")
    # The jingle, then the play field and its countdown.
    wait_for_picture(session, LAYOUT, [BLACK, question, title_screen, menu], "the play field")
    if not goes_on(session):
        raise Failure("the Cancer countdown does not move")
    return session.window


def away(session):
    """The keyboard to the screen's root window, away from the program's."""
    root = session.window.run("search", "--maxdepth", "0", "--name", "").split()[0]
    session.window.run("windowfocus", root)


def click(session, x, y):
    session.window.run("mousemove", "--window", session.window.id, str(x), str(y), "click", "1")


def end_with_space_let_go_once(session, record, when):
    """Ends the program through the health warning and checks the recording: from the choice of
    mode on, the held Space, its repeats, and one let-go."""
    # Esc counts once the exhale of the banked puff is over: held through it. A Space still
    # down for the game would keep the puff going, and Esc from counting.
    session.key("Escape", 4.0)
    time.sleep(0.5)
    session.key("Escape")
    if session.wait_for_exit() != 0:
        raise Failure(f"the program ended badly: {session.output()}")
    with open(record) as script:
        lines = script.read().splitlines()
    game = lines[max(i for i, line in enumerate(lines) if line.endswith(" up 2")):]
    spaces = [line.split()[1] for line in game if line.endswith(" space")]
    if not spaces or spaces[-1] != "up" or spaces.count("up") != 1 or "down" not in spaces:
        raise Failure(f"Space held {when} was not let go once: {spaces}")


def pause(prefix, exe):
    with Scratch("pause") as work, \
            Session(prefix, exe, ARGUMENTS + ["--record", os.path.join(work, "session.script")]) \
            as session:
        record = os.path.join(work, "session.script")
        window = cancer_game(session)
        # Space held as the window goes: the game sees it let go then, and banks the puff.
        window.down("space")
        time.sleep(0.3)
        away(session)
        wait_for_title(session, "VORTELAN (paused)")
        window.up("space")
        # What the let-go Space changes at once (the banked score) may still be on its way to
        # the window; from then on nothing may move.
        time.sleep(0.5)
        if moves(session):
            raise Failure("the countdown went on while the window was away")
        # A click brings the window back, as it does a player's.
        click(session, 320, 240)
        wait_for_title(session, "VORTELAN")
        if not goes_on(session):
            raise Failure("the countdown did not go on when the window came back")
        # The X server's keyboard goes back to the window too, which Wine leaves to it.
        window.focus()
        end_with_space_let_go_once(session, record, "as the window went")

    with Scratch("pause") as work, \
            Session(prefix, exe, ARGUMENTS + ["--no-pause", "--record",
                                              os.path.join(work, "session.script")]) as session:
        record = os.path.join(work, "session.script")
        window = cancer_game(session)
        away(session)
        time.sleep(0.5)
        if title(session) != "VORTELAN" or not goes_on(session):
            raise Failure(f"with --no-pause the game stopped away ({title(session)!r})")
        # A click brings the window back, and the X server's keyboard with it.
        click(session, 320, 240)
        window.focus()
        # While the system's loop moves the window the game cannot run: its clock stands then,
        # whatever the setting, rather than jumping on afterwards. Space, held as the drag
        # begins and let go during it, is let go for the game once.
        window.down("space")
        time.sleep(0.3)
        window.run("mousemove", "--window", window.id, "200", "10", "mousedown", "1")
        time.sleep(0.3)
        window.run("mousemove_relative", "--", "-30", "-20")
        wait_for_title(session, "VORTELAN (paused)")
        stood = not moves(session)
        window.up("space")
        window.run("mouseup", "1")
        wait_for_title(session, "VORTELAN")
        if not stood or not goes_on(session):
            raise Failure("the countdown did not stand while the window was moved, or not go on")
        window.focus()
        end_with_space_let_go_once(session, record, "as the window was moved")


def settings_file(session):
    found = glob.glob(os.path.join(session.prefix, "drive_c", "users", "*", "AppData",
                                   "Roaming", "Vortelan", "settings.conf"))
    if not found:
        return ""
    with open(found[0]) as text:
        return text.read()


def settings(prefix, exe):
    with Session(prefix, exe, ARGUMENTS) as session:
        session.start(640, 480)
        slovenian = wait_for_picture(session, LAYOUT, [BLACK], "the sound question")
        width, height = [int(n) for n in session.window.run("getdisplaygeometry").split()]
        session.key("F11")
        try:
            session.window.wait_for_size((width, height))
        except WindowError as error:
            raise Failure(f"F11 did not make the window full screen: {error}")
        session.window.tap("alt+F4")
        if session.wait_for_exit() != 0:
            raise Failure(f"the first run ended badly: {session.output()}")
        kept = settings_file(session)
        if "fullscreen = yes" not in kept:
            raise Failure(f"full screen was not kept:\n{kept}")

        # The next run in the same prefix starts in full screen, the picture as large as the
        # screen holds at a whole scale and black around it; what its command line gives is
        # for it alone.
        session.arguments = ["--volume", "55", "--language", "en"]
        session.window = None
        session.start(width, height)
        if session.capture()[:2] != (width, height):
            raise Failure(f"the second run is not in full screen: {session.capture()[:2]}")
        scale = min(width // 320, height // 240)
        layout = ((width - 320 * scale) // 2, (height - 240 * scale) // 2, 320 * scale,
                  240 * scale)
        english = wait_for_picture(session, layout, [BLACK], "the sound question in English")
        if english == slovenian:
            raise Failure("--language en did not change the texts")
        take_screenshot(session, english, "the question in full screen", layout)
        _, _, rgb = session.capture()
        above = rgb[:layout[1] * width * 3]
        if any(above):
            raise Failure("the picture does not stand in black borders in full screen")
        session.window.tap("alt+F4")
        if session.wait_for_exit() != 0:
            raise Failure(f"the second run ended badly: {session.output()}")
        now = settings_file(session)
        if "volume = 55" in now or "language = en" in now or "fullscreen = yes" not in now:
            raise Failure(f"the command line's options were kept, or full screen lost:\n{now}")


def shows(session, what, wanted, layout=LAYOUT):
    """Waits until the window's picture is as wanted."""
    deadline = time.monotonic() + 30
    while True:
        picture = session.picture(layout)
        if wanted(picture):
            return picture
        if time.monotonic() > deadline:
            # Each row read in white, then in black as a picked entry is.
            rows = "\n".join(read_row(picture, row) + " | " + read_row(picture, row, ink=(screen_text.BLACK,))
                             for row in range(25))
            raise Failure(f"the window never showed {what}; it shows:\n{rows}")
        time.sleep(0.1)


def box_row(row, text, picked=False):
    """A row of the menu's box reads the text: in white, or in black on white when picked."""
    ink = (screen_text.BLACK,) if picked else (screen_text.WHITE, screen_text.DARKENED_WHITE)
    return lambda picture: read_row(picture, row, 1, 38, ink) == text


def app_data(session):
    """The program's folder in the prefix's roaming application data."""
    (users,) = glob.glob(os.path.join(session.prefix, "drive_c", "users", "*", "AppData",
                                      "Roaming")) or [None]
    if users is None:
        raise Failure("the prefix has no roaming application data")
    return os.path.join(users, "Vortelan")


def menu(prefix, exe):
    with Session(prefix, exe, ARGUMENTS) as session:
        cancer_game(session)
        premor = lambda picture: read_row(picture, 12, 17, 6) == "PREMOR"  # noqa: E731
        for key in ("p", "Pause"):
            session.key(key)
            wait_for_title(session, "VORTELAN (paused)")
            shows(session, "PREMOR", premor)
            if moves(session):
                raise Failure(f"the countdown went on after {key}")
            session.key(key)
            wait_for_title(session, "VORTELAN")
            if not goes_on(session):
                raise Failure(f"the countdown did not go on after {key} again")

        session.key("F1")
        wait_for_title(session, "VORTELAN (paused)")
        shows(session, "the menu", box_row(4, "VORTELAN"))
        shows(session, "its first entry picked", box_row(6, "NADALJUJ", picked=True))
        for key in ("Down", "Right"):
            session.key(key)
        shows(session, "the volume at 40", box_row(7, "GLASNOST                      < 40 >",
                                                   picked=True))
        for key in ("Down",) * 5 + ("Return",):
            session.key(key)
        shows(session, "scanlines on", box_row(12, "VRSTICE ZASLONA                   DA",
                                               picked=True))
        # Every other screen row darkened: white above grey, all over the menu's letters.
        _, _, width, _ = session.client
        rgb = session.capture().rgb
        darkened = sum(1 for at in range(0, len(rgb) - 3 * width, 3)
                       if rgb[at:at + 3] == b"\xff\xff\xff"
                       and rgb[at + 3 * width:at + 3 * width + 3] == b"\x80\x80\x80")
        if darkened < 100:
            raise Failure(f"no scanlines: {darkened} white pixels above darkened ones")
        kept = settings_file(session)
        if "volume = 40" not in kept or "scanlines = yes" not in kept:
            raise Failure(f"the menu's choices were not kept at once:\n{kept}")
        # The last entry, KONČAJ, clicked: its row 17 of the picture's 25, at twice the size, in
        # the client area within the frame that Wine draws.
        x, y, _, _ = session.client
        click(session, x + 200, y + (17 * 8 + 4) * 480 // 200)
        status = session.wait_for_exit()
        if status != 0:
            raise Failure(f"the menu's end ended the program with {status}: {session.output()}")


def scores(prefix, exe):
    with Session(prefix, exe, ARGUMENTS) as session:
        folder = app_data(session)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "scores"), "w") as damaged:
            damaged.write("normal 10 2027-01-02\nnot a score\n")
        session.start(640, 480)
        question = wait_for_picture(session, LAYOUT, [BLACK], "the sound question")
        aside = os.path.join(folder, "scores.damaged")
        if not os.path.exists(aside):
            raise Failure(f"the damaged file was not set aside: {session.output()}")
        with open(aside) as kept:
            if kept.read() != "normal 10 2027-01-02\nnot a score\n":
                raise Failure("the damaged file set aside is not as it was")
        if "cannot be understood" not in session.output():
            raise Failure(f"the damaged file was not told: {session.output()}")

        # The normal game: a puff, then Space held to the death.
        session.key("1")
        title_screen = wait_for_picture(session, LAYOUT, [BLACK, question], "the title")
        session.key("space")
        mode_menu = wait_for_picture(session, LAYOUT, [BLACK, question, title_screen],
                                     "the mode menu")
        session.key("1")
        field = wait_for_picture(session, LAYOUT, [BLACK, question, title_screen, mode_menu],
                                 "the play field")
        session.key("space", 0.7)
        wait_for_picture(session, LAYOUT, [field], "the banked score")
        session.key("space", 4.5)
        shows(session, "the title after the death",
              lambda picture: read_centred(picture, 136, 25) == "PRITISNITE PRESLEDNICO...")
        path = os.path.join(folder, "scores")
        with open(path) as text:
            games = [line.split() for line in text if not line.startswith("#")]
        if len(games) != 1 or games[0][0] != "normal" or int(games[0][1]) <= 0:
            raise Failure(f"the game is not in the best scores: {games}")
        session.key("F1")
        for key in ("Down",) * 9 + ("Return",):
            session.key(key)
        score, day = int(games[0][1]), games[0][2]
        shows(session, "the page of best scores",
              box_row(7, f"1. {score:10d}   {day}"))
        session.window.tap("alt+F4")
        if session.wait_for_exit() != 0:
            raise Failure(f"the program ended badly: {session.output()}")


class Skip(Exception):
    pass


def tones(prefix, exe, native):
    with Scratch("tones") as work:
        try:
            sound = SoundServer(work, shared_memory=False)
        except Unavailable as reason:
            raise Skip(str(reason))
        try:
            sound.record()
            os.environ["PULSE_SERVER"] = sound.env["PULSE_SERVER"]
            record = os.path.join(work, "session.script")
            with Session(prefix, exe, ARGUMENTS + ["--volume", "100", "--speaker-filter", "off",
                                                   "--record", record], sound=True) as session:
                play_the_title_zoom(session)
            heard, _ = sound.recorded()
            check_tones(heard_tones(heard.tobytes()), native, record)
        finally:
            sound.close()


def play_the_title_zoom(session):
    session.start(640, 480)
    wait_for_picture(session, LAYOUT, [BLACK], "the sound question")
    # Wine's sound through PulseAudio loses what it is given in its first second or so
    # (whatever the program does), so the answer waits for it as a player's would.
    time.sleep(2)
    session.key("1")
    time.sleep(2.5)  # the title zoom: five tones
    session.key("Escape")
    time.sleep(0.5)
    session.key("Escape")
    if session.wait_for_exit() != 0:
        raise Failure(f"the program ended badly: {session.output()}")


def check_tones(heard, native, record):
    """The tones heard against those the replay of the recording traces."""
    trace = subprocess.run([native, "--headless", record, "--trace", "-"], check=True,
                           capture_output=True, text=True).stdout
    wanted = traced_tones(trace)
    if len(heard) != len(wanted) or not wanted:
        raise Failure(f"heard {len(heard)} tones, the game played {len(wanted)}:\n"
                      f"heard {heard}\nplayed {wanted}")
    for (at, length, hz), (want_at, want_length, want_hz) in zip(heard, wanted):
        # An edge may fall up to a period after a change; a few ms more for a busy machine.
        slack = 2 / want_hz + 0.005
        if abs(hz - want_hz) > want_hz * 0.01:
            raise Failure(f"heard {hz:.1f} Hz for {want_hz:.1f} Hz")
        if abs(length - want_length) > slack:
            raise Failure(f"the {want_hz:.1f} Hz tone lasted {length * 1000:.1f} ms, "
                          f"not {want_length * 1000:.1f} ms")
        # Every tone a fixed latency after the game asked for it.
        latency = at - want_at
        first_latency = heard[0][0] - wanted[0][0]
        if abs(latency - first_latency) > slack:
            raise Failure(f"the {want_hz:.1f} Hz tone came {latency * 1000:.1f} ms late, "
                          f"the first {first_latency * 1000:.1f} ms")
    print(f"{len(heard)} tones heard as played")


def main():
    cases = {"play": play, "close": close, "pause": pause, "settings": settings, "tones": tones,
             "menu": menu, "scores": scores}
    if len(sys.argv) < 2 or sys.argv[1] not in cases:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        cases[sys.argv[1]](*sys.argv[2:])
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    except Skip as skip:
        print(f"SKIPPED: {skip}", file=sys.stderr)
        return 77
    return 0


if __name__ == "__main__":
    sys.exit(main())
