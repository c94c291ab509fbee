"""A private sound server for the recording tests: a D-Bus session, PipeWire with one null sink
named "null", and WirePlumber to link streams to it, all under a temporary directory, so the
tests hear the program without a sound card and without touching the user's own sound server.
Everything started is stopped again, however the tests end.
"""

import ctypes
import os
import shutil
import signal
import subprocess
import tempfile
import time

PROGRAMS = ["dbus-daemon", "pipewire", "wireplumber", "pw-record", "wpctl"]
SESSION_CONFIG = "/usr/share/dbus-1/session.conf"
SAMPLE_RATE = 48000

NULL_SINK = """context.objects = [
  { factory = adapter
    args = {
      factory.name = support.null-audio-sink
      node.name = "null"
      node.description = "Null sink"
      media.class = Audio/Sink
      audio.position = [ MONO ]
      audio.rate = 48000
    }
  }
]
"""


PR_SET_PDEATHSIG = 1


def end_with_parent():
    """In the child before exec: it gets SIGTERM when the test ends, however it ends."""
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def missing_parts():
    """Why the server cannot run here, or None."""
    missing = [name for name in PROGRAMS if shutil.which(name) is None]
    if not os.path.exists(SESSION_CONFIG):
        missing.append(SESSION_CONFIG)
    if missing:
        return "not installed: " + ", ".join(missing)
    return None


def stop(process, timeout=2.0):
    if process is None or process.poll() is not None:
        return
    try:
        process.send_signal(signal.SIGCONT)
        process.terminate()
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class SoundServer:
    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="velmorin-sound-")
        self.runtime = os.path.join(self.root, "run")
        os.mkdir(self.runtime, 0o700)
        config = os.path.join(self.root, "config")
        os.makedirs(os.path.join(config, "pipewire", "pipewire.conf.d"))
        with open(os.path.join(config, "pipewire", "pipewire.conf.d", "null-sink.conf"), "w") as f:
            f.write(NULL_SINK)
        home = os.path.join(self.root, "home")
        os.mkdir(home)
        self.environment = {
            "PATH": "/usr/bin:/bin",
            "HOME": home,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": config,
            "XDG_STATE_HOME": os.path.join(self.root, "state"),
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(self.runtime, "bus"),
        }
        self.processes = {}

    def start(self):
        self._start("dbus", ["dbus-daemon", "--config-file=" + SESSION_CONFIG,
                             "--address=" + self.environment["DBUS_SESSION_BUS_ADDRESS"],
                             "--nofork", "--nopidfile"])
        self._wait_for(lambda: os.path.exists(os.path.join(self.runtime, "bus")), "D-Bus")
        self._start("pipewire", ["pipewire"])
        self._wait_for(lambda: os.path.exists(os.path.join(self.runtime, "pipewire-0")), "PipeWire")
        self._start("wireplumber", ["wireplumber"])
        # Ready once WirePlumber has made the null sink the default.
        self._wait_for(self._default_sink_is_null, "the null sink")
        return self

    def _default_sink_is_null(self):
        inspected = subprocess.run(["wpctl", "inspect", "@DEFAULT_AUDIO_SINK@"], env=self.environment,
                                   stdin=subprocess.DEVNULL, capture_output=True, text=True)
        return inspected.returncode == 0 and 'node.name = "null"' in inspected.stdout

    def _start(self, name, command):
        log = open(os.path.join(self.root, name + ".log"), "wb")
        self.processes[name] = subprocess.Popen(command, env=self.environment, stdin=subprocess.DEVNULL,
                                                stdout=log, stderr=subprocess.STDOUT,
                                                preexec_fn=end_with_parent)
        log.close()

    def _wait_for(self, ready, what, timeout=10.0):
        until = time.monotonic() + timeout
        while time.monotonic() < until:
            if ready():
                return
            for name, process in self.processes.items():
                if process.poll() is not None:
                    raise RuntimeError(f"{name} ended with {process.returncode}: {self.log(name)}")
            time.sleep(0.005)
        raise RuntimeError(f"{what} not ready within {timeout} s")

    def log(self, name):
        try:
            with open(os.path.join(self.root, name + ".log"), errors="replace") as f:
                return f.read()[-2000:]
        except OSError:
            return ""

    def pause(self):
        """The server stops answering, as a busy one does."""
        self.processes["pipewire"].send_signal(signal.SIGSTOP)

    def resume(self):
        self.processes["pipewire"].send_signal(signal.SIGCONT)

    def kill(self):
        """The server goes away."""
        for name in ["wireplumber", "pipewire"]:
            self.processes[name].kill()
            self.processes[name].wait()

    def close(self):
        for name in ["wireplumber", "pipewire", "dbus"]:
            stop(self.processes.get(name))
        shutil.rmtree(self.root, ignore_errors=True)

    def __enter__(self):
        try:
            return self.start()
        except BaseException:
            self.close()
            raise

    def __exit__(self, *exception):
        self.close()


class Recording:
    """The null sink's monitor recorded to a WAV file while the block runs. Each moment the file
    grows is noted, so a sample's position can be turned into the time it was recorded."""

    def __init__(self, server, path):
        self.server = server
        self.path = path
        self.process = None
        self.growth = []  # (monotonic time, file size)

    def __enter__(self):
        log = open(self.path + ".log", "wb")
        self.process = subprocess.Popen(
            ["pw-record", "--target", "null", "-P", "{ stream.capture.sink = true }",
             "--rate", str(SAMPLE_RATE), "--channels", "1", "--format", "s16",
             # Small buffers, so that the file grows as the sink plays and its growth times it.
             "--latency", "256",
             self.path],
            env=self.server.environment, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
            preexec_fn=end_with_parent)
        log.close()
        # Recording once samples arrive.
        until = time.monotonic() + 10
        while self.size() <= 4096:
            if self.process.poll() is not None or time.monotonic() > until:
                raise RuntimeError("pw-record did not record")
            time.sleep(0.001)
        return self

    def size(self):
        try:
            return os.stat(self.path).st_size
        except OSError:
            return 0

    def watch_until(self, done):
        """Notes the file's growth every millisecond until `done()` is true."""
        while not done():
            self.growth.append((time.monotonic(), self.size()))
            time.sleep(0.001)

    def __exit__(self, *exception):
        # Interrupted, pw-record finishes the file's header.
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGINT)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def time_of_sample(self, position, data_offset):
        """When the file first held the sample at `position`: no earlier than it was recorded."""
        needed = data_offset + 2 * (position + 1)
        for at, size in self.growth:
            if size >= needed:
                return at
        return None
