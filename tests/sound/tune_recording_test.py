#!/usr/bin/python3
"""The finishing tune as a listener hears it: the built program plays through ALSA's default
device into a private PipeWire's null sink, whose monitor is recorded and analysed.

    tests/sound/tune_recording_test.py BINARY LATENCY_PROBE

Exits 77 (skipped) with the reason when the sound server's programs are not installed.
"""

import os
import pty
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import sound_server  # noqa: E402
import tune_analysis  # noqa: E402

SKIPPED = 77
BINARY = None
PROBE = None  # prints the latency the sound server reports

# The finishing tune: its notes and their steps (a note sounds for 7/8 of its step).
TUNE = [(262, 0.250), (294, 0.125), (330, 0.125), (349, 0.125), (523, 0.250), (131, 0.125)]
FINAL_PAUSE = 0.500
PITCH_TOLERANCE = 0.01
TIME_TOLERANCE = 0.012
PAGE = b"<html><head><title>Tune</title></head><body><p>Heard at the end.</body></html>"


def data_offset(path):
    """Where the samples of a WAV file begin."""
    with open(path, "rb") as f:
        header = f.read(4096)
    at = 12
    while at + 8 <= len(header):
        name, size = struct.unpack("<4sI", header[at : at + 8])
        if name == b"data":
            return at + 8
        at += 8 + size
    raise ValueError(f"{path}: no data chunk")


class Run:
    """One run of the program converting PAGE, with its output read line by line as it comes."""

    def __init__(self, directory, environment, arguments=None, terminal=False):
        self.directory = directory
        self.arguments = arguments or ["tune.htm", "tune.txt", "70", "/c"]
        with open(os.path.join(directory, "tune.htm"), "wb") as f:
            f.write(PAGE)
        # A text file left by an earlier run would be a question: overwrite?
        for name in os.listdir(directory):
            if name.lower().endswith(".txt"):
                os.remove(os.path.join(directory, name))
        self.environment = environment
        self.terminal = terminal
        self.output = b""
        self.finished_at = None  # when "Finished!" was read
        self.status = None
        self.stderr = b""

    def start(self):
        self.started_at = time.monotonic()
        if self.terminal:
            self._start_in_terminal()
        else:
            self.process = subprocess.Popen(
                [BINARY] + self.arguments, cwd=self.directory, env=self.environment,
                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                start_new_session=True)  # no controlling terminal, as in cron or CI
            self.reader = threading.Thread(target=self._read_pipe)
            self.reader.start()
        return self

    def _start_in_terminal(self):
        # The pseudo-terminal becomes the program's controlling terminal.
        pid, master = pty.fork()
        if pid == 0:
            os.chdir(self.directory)
            os.execve(BINARY, [BINARY] + self.arguments, self.environment)
        self.pid = pid
        self.master = master
        self.reader = threading.Thread(target=self._read_terminal)
        self.reader.start()

    def _note(self, data):
        self.output += data
        if self.finished_at is None and b"Finished!" in self.output:
            self.finished_at = time.monotonic()

    def _read_pipe(self):
        for line in iter(self.process.stdout.readline, b""):
            self._note(line)
        self.stderr = self.process.stderr.read()
        self.process.stdout.close()
        self.process.stderr.close()

    def _read_terminal(self):
        while True:
            try:
                data = os.read(self.master, 4096)
            except OSError:
                break
            if not data:
                break
            self._note(data)

    def interrupt(self):
        if self.terminal:
            os.kill(self.pid, signal.SIGINT)
        else:
            self.process.send_signal(signal.SIGINT)

    def done(self):
        if self.terminal:
            if self.status is None:
                pid, status = os.waitpid(self.pid, os.WNOHANG)
                if pid != 0:
                    self.status = os.waitstatus_to_exitcode(status)
                    self.ended_at = time.monotonic()
            return self.status is not None
        if self.process.poll() is None:
            return False
        if self.status is None:
            self.status = self.process.returncode
            self.ended_at = time.monotonic()
        return True

    def wait(self, timeout=20):
        until = time.monotonic() + timeout
        while not self.done():
            if time.monotonic() > until:
                self.kill()
                raise AssertionError(f"the program did not end within {timeout} s")
            time.sleep(0.001)
        self.reader.join()
        if self.terminal:
            os.close(self.master)
        return self

    def kill(self):
        if self.terminal:
            os.kill(self.pid, signal.SIGKILL)
        else:
            self.process.kill()
        self.done()

    @property
    def seconds(self):
        return self.ended_at - self.started_at


class RecordingTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = sound_server.SoundServer()
        cls.server.start()

    @classmethod
    def tearDownClass(cls):
        cls.server.close()

    def setUp(self):
        self.directory = tempfile.mkdtemp(prefix="velmorin-run-")
        self.wav = os.path.join(self.directory, "monitor.wav")

    def tearDown(self):
        shutil.rmtree(self.directory, ignore_errors=True)

    def environment(self, **more):
        environment = dict(self.server.environment, LC_ALL="C.UTF-8", TERM="xterm")
        environment.update(more)
        return {name: value for name, value in environment.items() if value is not None}

    def record_run(self, during=None, **run_options):
        """Runs the program while the null sink is recorded; `during(run)` is called once
        "Finished!" has been read. Returns the run and the notes heard."""
        run = Run(self.directory, **run_options)
        with sound_server.Recording(self.server, self.wav) as recording:
            run.start()
            acted = [during is None]

            def done():
                if not acted[0] and run.finished_at is not None:
                    acted[0] = True
                    during(run)
                return run.done()

            recording.watch_until(done)
            run.wait()
            # What the program played last has reached the sink.
            end = time.monotonic() + 0.2
            recording.watch_until(lambda: time.monotonic() > end)
        self.recording = recording
        return run, tune_analysis.notes(self.wav)

    def assert_clean_end(self, run, status=0):
        self.assertEqual(run.status, status, run.output)
        self.assertEqual(run.stderr, b"", "nothing of the sound library reaches the screen")
        self.assertNotIn(b"ALSA", run.output)
        self.assertNotIn(b"pipewire", run.output.lower())

    def assert_the_tune(self, notes):
        self.assertEqual(len(notes), len(TUNE), notes)
        for index, ((start, length, hz), (expected_hz, step)) in enumerate(zip(notes, TUNE)):
            with self.subTest(note=index + 1):
                self.assertLess(abs(hz / expected_hz - 1), PITCH_TOLERANCE, f"{hz:.2f} Hz")
                self.assertLess(abs(length - step * 7 / 8), TIME_TOLERANCE, f"{length * 1000:.1f} ms")
                if index + 1 < len(notes):
                    spacing = notes[index + 1][0] - start
                    self.assertLess(abs(spacing - step), TIME_TOLERANCE, f"{spacing * 1000:.1f} ms")

    def report(self, name, text):
        print(f"  {name}: {text}", file=sys.stderr)

    def test_finishing_tune_is_heard_in_tune_and_in_time(self):
        run, notes = self.record_run(environment=self.environment(VELMORIN_SOUND="on"))
        self.assert_clean_end(run)
        self.assert_the_tune(notes)
        for start, length, hz in notes:
            self.report("note", f"{hz:8.2f} Hz {length * 1000:6.1f} ms at {start * 1000:7.1f} ms")
        # Each note: when the recording held its first sample, after it was asked for ("Finished!"
        # was read just before the tune began, and each note is asked for when the one before
        # has had its step).
        offset = data_offset(self.wav)
        asked = run.finished_at
        latencies = []
        for (start, _, _), (_, step) in zip(notes, TUNE):
            onset = self.recording.time_of_sample(int(start * sound_server.SAMPLE_RATE), offset)
            latencies.append(onset - asked)
            asked += step
        self.report("notes recorded after they were asked for",
                    " ".join(f"{latency * 1000:.1f}" for latency in latencies) + " ms")
        # The recording itself adds the monitor's and the recorder's cycles, so it is a loose
        # check; the server's own report (below) is held to 50 ms.
        self.assertLess(max(latencies), 0.075)
        # The tune returns after its last pause: the run lasts the whole tune.
        tune_seconds = sum(step for _, step in TUNE) + FINAL_PAUSE
        after_finished = run.ended_at - run.finished_at
        self.report("run after Finished!", f"{after_finished * 1000:.1f} ms (tune {tune_seconds * 1000:.0f})")
        self.assertGreaterEqual(after_finished, tune_seconds)

    def test_tones_are_heard_within_50_ms_by_the_servers_report(self):
        probe = subprocess.run([PROBE], env=self.environment(), stdin=subprocess.DEVNULL,
                               capture_output=True, text=True, timeout=60)
        self.assertEqual(probe.returncode, 0, probe.stdout + probe.stderr)
        for line in probe.stdout.splitlines():
            self.report("latency by the server's delay", line)
            figures = [float(word) for word in line.split(":")[1].split()[:-1]]
            self.assertEqual(len(figures), 8, line)
            self.assertLess(max(figures), 50.0, line)

    def test_default_plays_when_there_is_a_terminal(self):
        run, notes = self.record_run(environment=self.environment(VELMORIN_SOUND=None), terminal=True)
        self.assertEqual(run.status, 0, run.output)
        self.assert_the_tune(notes)

    def test_silent_where_nobody_listens_or_sound_is_off(self):
        cases = [
            ("no terminal", dict(VELMORIN_SOUND=None), False),
            ("off", dict(VELMORIN_SOUND="off"), False),
            ("off in a terminal", dict(VELMORIN_SOUND="OFF"), True),
            ("no sound library", dict(VELMORIN_SOUND="on", VELMORIN_TEST_NO_LIBASOUND="1"), False),
        ]
        for name, variables, terminal in cases:
            with self.subTest(name):
                run, notes = self.record_run(environment=self.environment(**variables), terminal=terminal)
                self.assertEqual(run.status, 0, run.output)
                if not terminal:
                    self.assert_clean_end(run)
                self.assertEqual(notes, [])
                self.assertLess(run.seconds, 1.0, "a silent tune takes no time")
                self.report(name, f"run {run.seconds * 1000:.0f} ms, silent")

    def test_failure_beep_still_rings_the_console_bell(self):
        run, _ = self.record_run(environment=self.environment(VELMORIN_SOUND="on"), terminal=True,
                                 arguments=["missing.htm", "out.txt", "70", "/c"])
        self.assertEqual(run.status, 1, run.output)
        self.assertIn(b"\x07", run.output)

    def test_ctrl_c_during_the_tune_ends_the_run_as_a_break(self):
        interrupted = []

        def interrupt(run):
            time.sleep(0.3)
            interrupted.append(time.monotonic())
            run.interrupt()

        run, notes = self.record_run(environment=self.environment(VELMORIN_SOUND="on"), during=interrupt)
        self.assertEqual(run.status, 130, run.output)
        self.assertIn(b"*Break*", run.output)
        self.assertLess(len(notes), 3, notes)
        delay = run.ended_at - interrupted[0]
        self.report("end after Ctrl+C", f"{delay * 1000:.1f} ms")
        self.assertLess(delay, 0.2)


class FaultTest(unittest.TestCase):
    """A sound server that is missing, busy or goes away costs little time and no message."""

    def setUp(self):
        self.directory = tempfile.mkdtemp(prefix="velmorin-run-")

    def tearDown(self):
        shutil.rmtree(self.directory, ignore_errors=True)

    def timed_run(self, server, during=None, sound="on"):
        environment = dict(server.environment, LC_ALL="C.UTF-8", VELMORIN_SOUND=sound)
        run = Run(self.directory, environment).start()
        if during is not None:
            while run.finished_at is None and not run.done():
                time.sleep(0.001)
            during(run)
        return run.wait()

    def silent_seconds(self, server):
        return min(self.timed_run(server, sound="off").seconds for _ in range(3))

    def test_missing_server(self):
        server = sound_server.SoundServer()  # made, never started
        try:
            silent = self.silent_seconds(server)
            run = self.timed_run(server)
            self.assertEqual(run.status, 0, run.output)
            self.assertEqual(run.stderr, b"")
            cost = run.seconds - silent
            print(f"  missing server costs {cost * 1000:.1f} ms", file=sys.stderr)
            self.assertLess(cost, 0.1 + 0.05)
        finally:
            server.close()

    # A stopped server (SIGSTOP) still lets the stream open and takes a buffer's worth; then it
    # takes nothing. The tune keeps its time in silence, as with a server that plays; the end
    # does not wait for the server. The bound allows 50 ms of the machine's noise beyond 100 ms.
    def test_busy_server(self):
        with sound_server.SoundServer() as server:
            playing = min(self.timed_run(server).seconds for _ in range(3))
            server.pause()
            try:
                run = self.timed_run(server)
            finally:
                server.resume()
            self.assertEqual(run.status, 0, run.output)
            self.assertEqual(run.stderr, b"")
            cost = run.seconds - playing
            print(f"  busy server costs {cost * 1000:.1f} ms against a server that plays",
                  file=sys.stderr)
            self.assertLess(cost, 0.1 + 0.05)

    def test_server_going_away_mid_tune(self):
        with sound_server.SoundServer() as server:
            killed = []

            def go_away(run):
                time.sleep(0.3)
                server.kill()
                killed.append(time.monotonic())

            run = self.timed_run(server, during=go_away)
            self.assertEqual(run.status, 0, run.output)
            self.assertEqual(run.stderr, b"")
            tune_seconds = sum(step for _, step in TUNE) + FINAL_PAUSE
            overrun = (run.ended_at - run.finished_at) - tune_seconds
            print(f"  server gone mid-tune: run ends {overrun * 1000:+.1f} ms against the whole tune",
                  file=sys.stderr)
            self.assertLess(overrun, 0.1 + 0.05)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    BINARY = os.path.abspath(sys.argv.pop(1))
    PROBE = os.path.abspath(sys.argv.pop(1))
    # Stopped from outside (a test timeout), the clean-ups still run.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    # ThreadSanitizer slows the stream's open past the speaker's 80 ms limit and the notes past
    # every timing this checks; the speaker's threads are checked under it with fake streams.
    if os.environ.get("VELMORIN_TEST_SANITIZER") == "thread":
        print("SKIPPED: the program is built with ThreadSanitizer, too slow for the tune's timing")
        sys.exit(SKIPPED)
    reason = sound_server.missing_parts()
    if reason is not None:
        print(f"SKIPPED: no private sound server can run here ({reason})")
        sys.exit(SKIPPED)
    unittest.main(verbosity=2)
