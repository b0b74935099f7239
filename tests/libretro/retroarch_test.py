#!/usr/bin/env python3
"""The libretro core in Debian's RetroArch, headless: null drivers, a private HOME and config,
input from a BSV movie or the network RetroPad, control through the network command interface,
every frame and sample recorded losslessly and decoded with ffmpeg.

    retroarch_test.py CORE_DIR HEADLESS SESSION_SCRIPT [unittest arguments]

CORE_DIR holds vortelan_libretro.so and vortelan_libretro.info; HEADLESS is the program that
runs a headless script (`HEADLESS --headless SCRIPT ...`)."""

import os
import re
import socket
import struct
import subprocess
import sys
import time
import unittest
import wave

# The tests' harness, from the source tree, which stays as it is.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from harness import images  # noqa: E402
from harness.folders import Scratch  # noqa: E402

CORE_DIR = HEADLESS = SESSION = None

WIDTH, HEIGHT = 320, 200
FRAME_BYTES = WIDTH * HEIGHT * 3
LATENCY = 32  # samples: the core's sound comes this much after its picture
TIMEOUT = 120  # seconds; only to stop a hang

# RETRO_DEVICE_ID_JOYPAD_* ids.
B, Y, SELECT, START, UP, DOWN, LEFT, RIGHT, A, X = range(10)
BUTTON_OF_KEY = {"space": B, "esc": A, "1": Y, "2": X}

# Frames between two of the rewind buffer's states. A REWIND command takes one state back, and
# while the test is between two commands the game plays on and the buffer gains states: the
# commands must come faster than the states do, which a busy machine's test could not always
# manage at one state every few frames.
REWIND_GRANULARITY = 30
STATE_HEADER = 16  # RetroArch's own header before the core's state in an uncompressed file


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def decode(*args):
    return subprocess.run(["ffmpeg", "-v", "error", *args], check=True, capture_output=True,
                          timeout=TIMEOUT).stdout


def video_frames(mkv):
    raw = decode("-i", mkv, "-map", "0:v", "-f", "rawvideo", "-pix_fmt", "rgb24", "-")
    return [raw[i:i + FRAME_BYTES] for i in range(0, len(raw), FRAME_BYTES)]


def audio_pairs(mkv):
    raw = decode("-i", mkv, "-map", "0:a", "-f", "s16le", "-acodec", "pcm_s16le", "-")
    return struct.unpack(f"<{len(raw) // 2}h", raw)


class Script:
    """A headless script's keys as the pad's buttons at each frame (60 a second), and its shots
    as the frames that show them: a shot at the start of frame n is the picture of frame n-1."""

    def __init__(self, path):
        self.buttons, self.shots = [], []
        held = 0
        with open(path, encoding="utf-8") as f:
            lines = f.readlines()
        for line in lines:
            words = line.split("#")[0].split()
            if not words:
                continue
            frame = round(float(words[0]) * 60 / 1000)
            assert abs(frame * 1000 / 60 - float(words[0])) < 1e-6, line
            if words[1] == "shot":
                self.shots.append((frame - 1, words[2]))
                continue
            self.buttons += [held] * (frame + 1 - len(self.buttons))
            if words[1] == "end":
                break
            bit = 1 << BUTTON_OF_KEY[words[2]]
            held = held | bit if words[1] == "down" else held & ~bit
            self.buttons[frame] = held


class RetroArch:
    """One run of RetroArch on the core, in a temporary folder of its own."""

    def __init__(self, folder, commands=False, extra=None):
        self.folder = folder
        self.home = os.path.join(folder, "home")
        self.states = os.path.join(folder, "states")
        os.makedirs(self.home)
        os.makedirs(self.states)
        self.record = os.path.join(folder, "run.mkv")
        self.log_path = os.path.join(folder, "retroarch.log")
        self.command_port = free_udp_port() if commands else None
        self.remote_port = free_udp_port() if commands else None
        settings = {
            "video_driver": "null", "audio_driver": "null", "input_driver": "null",
            "input_joypad_driver": "null", "menu_driver": "null", "config_save_on_exit": "false",
            "libretro_directory": CORE_DIR, "libretro_info_path": CORE_DIR,
            "savestate_directory": self.states, "savestate_file_compression": "false",
            "savestate_thumbnail_enable": "false", "libretro_log_level": "0",
            "quit_press_twice": "false", "video_font_enable": "false",
            "load_dummy_on_core_shutdown": "false",
        }
        if commands:
            settings.update({
                "network_cmd_enable": "true", "network_cmd_port": str(self.command_port),
                "network_remote_enable": "true", "network_remote_enable_user_p1": "true",
                "network_remote_base_port": str(self.remote_port),
            })
        settings.update(extra or {})
        self.config = os.path.join(folder, "retroarch.cfg")
        with open(self.config, "w", encoding="utf-8") as f:
            for key, value in settings.items():
                f.write(f'{key} = "{value}"\n')
        record_config = os.path.join(folder, "record.cfg")
        with open(record_config, "w", encoding="utf-8") as f:
            f.write('vcodec = "libx264rgb"\npix_fmt = "bgr24"\nvideo_qp = "0"\n'
                    'acodec = "pcm_s16le"\nformat = "matroska"\n')
        self.arguments = [f"--config={self.config}", "-L",
                          os.path.join(CORE_DIR, "vortelan_libretro.so"), "-v",
                          f"--record={self.record}", f"--recordconfig={record_config}"]
        self.process = None
        self.socket = None

    def start(self, *arguments):
        # RetroArch ignores a core path that is not there and then spins: check it first.
        assert os.path.isfile(self.arguments[2]), self.arguments[2]
        environment = dict(os.environ, HOME=self.home, DBUS_FATAL_WARNINGS="0")
        # A core built with the sanitizers needs their runtime loaded first; RetroArch's own
        # leaks are not the core's.
        preload = os.environ.get("VORTELAN_RETROARCH_PRELOAD")
        if preload:
            environment.update(LD_PRELOAD=preload, ASAN_OPTIONS="detect_leaks=0")
        with open(self.log_path, "w", encoding="utf-8") as log:
            self.process = subprocess.Popen(["retroarch", *self.arguments, *arguments],
                                            env=environment, cwd=self.folder, stdout=log,
                                            stderr=subprocess.STDOUT)
        if self.command_port is not None:
            self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            self.socket.settimeout(0.5)
            deadline = time.monotonic() + 30
            while self.command("GET_STATUS", reply=True) is None:
                if time.monotonic() > deadline or self.process.poll() is not None:
                    raise AssertionError("RetroArch's command interface did not answer\n" +
                                         self.log())

    def wait(self):
        try:
            return self.process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise

    def close(self):
        if self.socket is not None:
            self.socket.close()
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def command(self, text, reply=False):
        self.socket.sendto(text.encode(), ("127.0.0.1", self.command_port))
        if not reply:
            return None
        try:
            return self.socket.recv(4096).decode()
        except socket.timeout:
            return None

    def pad(self, button, pressed):
        # The network RetroPad: port, device (the joypad), index, button id, pressed.
        self.socket.sendto(struct.pack("<iiiiH2x", 0, 1, 0, button, int(pressed)),
                           ("127.0.0.1", self.remote_port))

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return f.read()


def headless_run(folder, script, *options):
    subprocess.run([HEADLESS, "--headless", script, *options], check=True, timeout=TIMEOUT)


class ScriptedSession(unittest.TestCase):
    """The session script through a BSV movie: the recorded frames at the shots' times are the
    headless host's shots, the recorded sound is its WAV, and the game's exit closes RetroArch."""

    def test_frames_and_sound_equal_the_headless_hosts(self):
        script = Script(SESSION)
        with Scratch("retroarch") as folder:
            shots = os.path.join(folder, "shots")
            wav_path = os.path.join(folder, "sound.wav")
            headless_run(folder, SESSION, "--shots", shots, "--wav", wav_path)

            # A BSV movie: "BSV1", the content's CRC, the size of a state to start from (none),
            # then one int16 for each read of the input: the pad's mask, once a frame.
            movie = os.path.join(folder, "session.bsv")
            with open(movie, "wb") as f:
                f.write(b"BSV1" + struct.pack("<III", 0, 0, 0))
                f.write(struct.pack(f"<{len(script.buttons)}h", *script.buttons))
            retroarch = RetroArch(folder)
            try:
                retroarch.start(f"--bsvplay={movie}", f"--max-frames={len(script.buttons) + 600}")
                self.assertEqual(retroarch.wait(), 0, retroarch.log())
            finally:
                retroarch.close()

            # The health warning is answered at 27 s: the core asks RetroArch to shut down
            # after the frame that starts then.
            frames = video_frames(retroarch.record)
            self.assertEqual(len(frames), 27 * 60 + 1)
            for frame, name in script.shots:
                self.assertEqual(frames[frame], images.read(os.path.join(shots, name + ".png")).rgb,
                                 f"shot {name}, frame {frame}")

            with wave.open(wav_path) as w:
                expected = struct.unpack(f"<{w.getnframes()}h", w.readframes(w.getnframes()))
            pairs = audio_pairs(retroarch.record)
            self.assertEqual(len(pairs), 2 * 800 * len(frames))
            left, right = pairs[0::2], pairs[1::2]
            self.assertEqual(left, right)
            # The WAV ends at the exit, inside the last frame.
            count = len(expected) + LATENCY
            self.assertEqual(left[:count], (0,) * LATENCY + expected)
            self.assertGreater(sum(1 for s in expected if abs(s) > 1000), 48000)


class PadStart(unittest.TestCase):
    """The RetroPad's Start at the title moves on to the mode menu, as Space does: through a
    BSV movie, the frames before and after it are the headless host's title and menu."""

    def test_start_at_the_title_brings_the_mode_menu(self):
        # Frame n begins at n / 60 s: 1 (sound on) at frame 18, Start at frame 300; a headless
        # shot at the start of frame n is the picture that frame n - 1 returns.
        pressed = {**{n: 1 << Y for n in range(18, 21)},
                   **{n: 1 << START for n in range(300, 303)}}
        buttons = [pressed.get(n, 0) for n in range(420)]
        with Scratch("retroarch") as folder:
            script = os.path.join(folder, "start.script")
            with open(script, "w", encoding="utf-8") as f:
                f.write("300 down 1\n350 up 1\n4900 shot title\n"
                        "5000 down space\n5050 up space\n6600 shot menu\n6700 end\n")
            shots = os.path.join(folder, "shots")
            headless_run(folder, script, "--shots", shots)
            movie = os.path.join(folder, "start.bsv")
            with open(movie, "wb") as f:
                f.write(b"BSV1" + struct.pack("<III", 0, 0, 0))
                f.write(struct.pack(f"<{len(buttons)}h", *buttons))
            retroarch = RetroArch(folder)
            try:
                retroarch.start(f"--bsvplay={movie}", f"--max-frames={len(buttons)}")
                self.assertEqual(retroarch.wait(), 0, retroarch.log())
            finally:
                retroarch.close()
            keys = log_numbers(retroarch.log(), KEY_LINE)
            self.assertIn(300, [frame for _, frame, byte in keys if byte == 0x39], keys)
            frames = video_frames(retroarch.record)
            title = images.read(os.path.join(shots, "title.png")).rgb
            menu = images.read(os.path.join(shots, "menu.png")).rgb
            self.assertNotEqual(title, menu)
            self.assertEqual(frames[293], title)
            self.assertEqual(frames[395], menu)


# The core's account of itself, by the frontend's run (the recorded frame) and the session's
# frame: (run, frame, byte) and (run, at frame, back to frame).
KEY_LINE = r"\[Vortelan\] run (\d+), frame (\d+): key byte (0x[0-9A-F]{2})"
LOAD_LINE = r"\[Vortelan\] run (\d+): state loaded at frame (\d+), back to frame (\d+)"


def log_numbers(log, pattern):
    return [tuple(int(g, 0) for g in m.groups()) for m in re.finditer(pattern, log)]


class LiveControl(unittest.TestCase):
    """RetroArch driven as a player would, through the network RetroPad and commands: rewind
    takes back a banked puff; a loaded state plays on exactly as the run it came from; a damaged
    state is refused; a reset goes back to the sound question."""

    def test_rewind_save_load_damage_and_reset(self):
        with Scratch("retroarch") as folder:
            retroarch = RetroArch(folder, commands=True, extra={
                "fastforward_ratio": "2.0", "rewind_enable": "true",
                "rewind_granularity": str(REWIND_GRANULARITY), "rewind_buffer_size": "64"})
            try:
                retroarch.start()
                self.play(retroarch)
                retroarch.command("QUIT")
                self.assertEqual(retroarch.wait(), 0, retroarch.log())
            finally:
                retroarch.close()
            self.check(retroarch)

    def keys_seen(self, retroarch, count):
        """Waits until the core has told of count key bytes: a button pressed and let go
        between two of a busy RetroArch's frames would never reach the game."""
        deadline = time.monotonic() + TIMEOUT
        while len(log_numbers(retroarch.log(), KEY_LINE)) < count:
            self.assertLess(time.monotonic(), deadline, "the core never saw the button")
            self.assertIsNone(retroarch.process.poll(), "RetroArch ended")
            time.sleep(0.02)

    def hold(self, retroarch, button, pressed):
        seen = len(log_numbers(retroarch.log(), KEY_LINE))
        retroarch.pad(button, pressed)
        self.keys_seen(retroarch, seen + 1)

    def press(self, retroarch, button, seconds=0.3, after=0.7):
        self.hold(retroarch, button, True)
        time.sleep(seconds)
        self.hold(retroarch, button, False)
        time.sleep(after)

    def play(self, retroarch):
        time.sleep(0.5)
        self.press(retroarch, Y, after=1.5)  # sound on; the title
        self.press(retroarch, B)             # the mode menu
        self.press(retroarch, Y, after=3.0)  # normal mode, and the game starts

        # A puff that banks, then rewound, step by step, to before its Space went down.
        self.press(retroarch, B, seconds=1.0, after=2.0)
        puff = log_numbers(retroarch.log(), KEY_LINE)[-2]
        self.assertEqual(puff[2], 0x39)
        deadline = time.monotonic() + 30
        while not any(back < puff[1] for _, _, back in log_numbers(retroarch.log(), LOAD_LINE)):
            self.assertLess(time.monotonic(), deadline, "the rewind did not get back so far")
            retroarch.command("REWIND")
            time.sleep(0.02)
        time.sleep(0.5)

        # Space held from before a save, loaded four seconds later, held on after that.
        self.hold(retroarch, B, True)
        time.sleep(0.5)
        retroarch.command("SAVE_STATE")
        time.sleep(4.0)
        retroarch.command("LOAD_STATE")
        time.sleep(5.0)
        self.hold(retroarch, B, False)
        time.sleep(0.5)
        with open(os.path.join(retroarch.states, "Vortelan.state"), "rb") as f:
            self.saved = f.read()

        # A damaged copy of that state is refused, and the game goes on.
        damaged = bytearray(self.saved)
        damaged[STATE_HEADER + 40] ^= 0x01
        with open(os.path.join(retroarch.states, "Vortelan.state"), "wb") as f:
            f.write(damaged)
        retroarch.command("LOAD_STATE")
        time.sleep(0.5)
        retroarch.command("RESET")
        time.sleep(0.5)

    def check(self, retroarch):
        log = retroarch.log()
        frames = video_frames(retroarch.record)
        keys = log_numbers(log, KEY_LINE)
        loads = log_numbers(log, LOAD_LINE)
        self.assertIn("[Vortelan] refused a state: damaged", log)
        self.assertGreater(len(frames), max(run for run, _, _ in loads + keys))

        # The last load is the saved state's (the damaged one was refused): it goes back to
        # the frame the file holds.
        state_load = loads[-1]
        load_run, load_at, load_back = state_load
        saved_frames = struct.unpack("<I", self.saved[STATE_HEADER + 16:STATE_HEADER + 20])[0]
        self.assertEqual(load_back, saved_frames)

        # The rewind: each step loaded a state from the rewind buffer. How far a step goes
        # back from the frame it was taken at depends on how many frames the game played
        # between two REWIND commands, that is on how busy the machine was; but a step never
        # goes more than one of the buffer's states past the earliest frame the rewind had
        # reached (a state recorded after a step, newer than that, may come first), and the
        # last one was from before the puff's Space went down.
        rewinds = loads[:-1]
        self.assertTrue(rewinds, "no rewind")
        earliest = rewinds[0][1]
        for run, at, back in rewinds:
            self.assertGreaterEqual(back, earliest - REWIND_GRANULARITY,
                                    f"run {run}: a jump from {at} to {back}, not a rewind step")
            earliest = min(earliest, back)
        press_run, press_frame, _ = [k for k in keys if k[2] == 0x39 and k[0] < rewinds[0][0]][-1]
        self.assertEqual(press_run, press_frame, "no load before the puff")
        last_run, _, last_back = rewinds[-1]
        self.assertLess(last_back, press_frame, "rewound to before the puff")
        # Before the rewind the play screen shows the banked score; after it, the screen of the
        # game before the puff, as the run showed it then.
        before_puff = frames[press_run - 1]
        self.assertNotEqual(frames[rewinds[0][0] - 1], before_puff)
        self.assertEqual(frames[last_run], frames[last_back])
        self.assertEqual(frames[last_run], before_puff)

        # The load: from the run it loaded at, the frames are those that followed the save, for
        # as long as Space was held both times.
        # Since the last rewind the runs went on a frame each until the load.
        first_after_save = load_run - (load_at - load_back)
        self.assertGreater(first_after_save, last_run)
        held = [k for k in keys if k[2] == 0x39 and k[0] > last_run][0]
        released = [k for k in keys if k[2] == 0xB9 and k[0] > load_run][0]
        self.assertLess(held[1], load_back)
        span = min(load_at - load_back, released[1] - load_back)
        self.assertGreater(span, 100)
        for j in range(span):
            self.assertEqual(frames[load_run + j], frames[first_after_save + j], f"{j} frames on")
        self.assertGreater(len(set(frames[load_run:load_run + span])), 20, "the game moved on")

        # The reset: the last frames are the sound question of the first frame.
        self.assertEqual(frames[-1], frames[0])


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    CORE_DIR, HEADLESS, SESSION = (os.path.abspath(a) for a in sys.argv[1:4])
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]])
