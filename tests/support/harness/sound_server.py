"""A PulseAudio server of its own with a null sink of 48 kHz mono, which plays in real time and
is heard by nobody; its monitor recorded with the moment each piece of the recording came in,
and the tones found in what it recorded."""

import os
import shutil
import subprocess
import threading
import time

RATE = 48_000
# Only against a hang: the server answers long before.
PATIENCE_S = 30


class Unavailable(Exception):
    """No PulseAudio server can be had here."""


class SoundServer:
    """The server, ready once it is made; close() ends it. Its clients find it through env.
    Without shared memory, every client's sound comes through the socket (Wine's sound needs
    that of the server)."""

    def __init__(self, folder, shared_memory=True):
        for program in ("pulseaudio", "parec", "pactl"):
            if shutil.which(program) is None:
                raise Unavailable(f"{program} is not installed "
                                  "(Debian: pulseaudio, pulseaudio-utils)")
        self.folder = folder
        self.recorder = None
        socket = os.path.join(folder, "native")
        config = os.path.join(folder, "server.pa")
        with open(config, "w") as text:
            text.write(f"load-module module-native-protocol-unix socket={socket} "
                       "auth-anonymous=1\n"
                       "load-module module-null-sink sink_name=game rate=48000 channels=1\n"
                       "set-default-sink game\n")
        home = dict(os.environ, HOME=folder, XDG_RUNTIME_DIR=folder, PULSE_RUNTIME_PATH=folder)
        self.env = dict(home, PULSE_SERVER="unix:" + socket)
        with open(os.path.join(folder, "server.log"), "w") as log:
            self.server = subprocess.Popen(
                ["pulseaudio", "-n", "-F", config, "--daemonize=no", "--exit-idle-time=-1",
                 "--use-pid-file=no"] + ([] if shared_memory else ["--disable-shm=yes"]),
                env=home, stdout=subprocess.DEVNULL, stderr=log)
        deadline = time.monotonic() + PATIENCE_S
        while self.pactl("info") is None:
            if self.server.poll() is not None or time.monotonic() > deadline:
                self.close()
                raise Unavailable(f"the PulseAudio server did not start; see {folder}/server.log")
            time.sleep(0.1)

    def pactl(self, *arguments):
        done = subprocess.run(["pactl", *arguments], env=self.env, capture_output=True, text=True)
        return done.stdout if done.returncode == 0 else None

    def sink_latency_ms(self):
        """The sink's configured latency: how far ahead of its clock it takes what it plays."""
        for line in (self.pactl("list", "sinks") or "").splitlines():
            if "Latency:" in line and "configured" in line:
                return int(line.split("configured")[1].split()[0]) / 1000
        return 0.0

    def record(self):
        """From now on, the monitor's samples, and for each piece the moment it came."""
        self.pieces, self.samples = [], bytearray()
        self.recorder = subprocess.Popen(
            ["parec", "-d", "game.monitor", "--rate", "48000", "--channels", "1", "--format",
             "s16le", "--raw", "--latency-msec", "2"], env=self.env, stdout=subprocess.PIPE)

        def take():
            while True:
                piece = self.recorder.stdout.read1(65536)
                if not piece:
                    return
                self.samples += piece
                self.pieces.append((time.monotonic_ns(), len(self.samples) // 2))
        self.reader = threading.Thread(target=take)
        self.reader.start()

    def recorded(self):
        """The samples recorded, and the moment of the first on the monotonic clock."""
        self.recorder.terminate()
        self.recorder.wait()
        self.reader.join()
        self.recorder = None
        samples = memoryview(bytes(self.samples[:len(self.samples) // 2 * 2])).cast("h")
        # The sink's samples come at its clock's pace, each piece once the sink has taken its
        # last sample: the earliest line under every piece's arrival is that clock.
        start_ns = min(at - count * 1e9 / RATE for at, count in self.pieces)
        return samples, start_ns

    def cpu_s(self):
        return run_time_s(self.server.pid)

    def close(self):
        for process in (self.recorder, self.server):
            if process is not None and process.poll() is None:
                process.terminate()
                process.wait()


def run_time_s(pid, thread=None):
    """The time the kernel has run a process (all its threads) or one thread of it."""
    tasks = [thread] if thread is not None else os.listdir(f"/proc/{pid}/task")
    total = 0
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except FileNotFoundError:
            pass  # a thread that has just ended
    return total / 1e9


def heard_tones(samples, edge):
    """Where the recording holds a tone, by the samples at least `edge` away from zero: (first
    sample, last sample) of each."""
    tones, start, quiet, last = [], None, 0, 0
    for i, sample in enumerate(samples):
        if abs(sample) >= edge:
            if start is None:
                start = i
            quiet, last = 0, i
        elif start is not None:
            quiet += 1
            if quiet > RATE // 50:  # 20 ms of silence: no tone of the game is that low
                tones.append((start, last))
                start = None
    if start is not None:
        tones.append((start, last))
    return tones


def played_tones(timing_log):
    """The game's tones in its timing log: for each, the monotonic moment of the change that
    started it and how long the game held it (ns of the game's clock)."""
    played, begun = [], None
    with open(timing_log) as log:
        for line in log:
            fields = line.split()
            if not fields or fields[0] != "speaker":
                continue
            monotonic, game, divisor = int(fields[1]), int(fields[2]), int(fields[3])
            if divisor != 0 and begun is None:
                begun = (monotonic, game)
            elif divisor == 0 and begun is not None:
                played.append((begun[0], game - begun[1]))
                begun = None
    return played
