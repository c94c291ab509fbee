"""Runs the program once for a case: standard input and output on pipes, or both on a
pseudo-terminal, with the keys fed in and the output read until the program ends or the time
is up."""

import fcntl
import os
import pty
import resource
import select
import signal
import struct
import subprocess
import termios
import time
from dataclasses import dataclass, field

import soak_case
from soak_case import FIFO_FILE
from soak_sandbox import make_sandbox, snapshot
from soak_screen import Transcript, plain_lines

FILE_SIZE_LIMIT = 128 << 20  # no run may fill the disk, whatever it does
OUTPUT_LIMIT = 32 << 20
TERMINAL_STOP_INTERVAL = 0.15  # Esc after Esc once a terminal's keys have all been typed
# A stop signal must end a run that is blocked on its output well within this; the full
# standard output pipe is read only after it.
STOP_GRACE = 2.0
# The longest tail the system takes: 14 arguments of 131,069 bytes, 65,535 parameters each.
LONG_ARGUMENT = " ".join(["x"] * 65535)
LONG_ARGUMENTS = 14
SANITIZER_ENVIRONMENT = {
    "ASAN_OPTIONS": "exitcode=86:detect_leaks=1:abort_on_error=0",
    "UBSAN_OPTIONS": "halt_on_error=1:exitcode=87:print_stacktrace=1",
}


@dataclass
class Outcome:
    status: int = 0  # exit status, or 128 + signal when a signal ended the program
    signalled: bool = False
    timed_out: bool = False
    seconds: float = 0.0
    ended_after: float = 0.0  # seconds from the start to the program's end
    output: bytes = b""
    lines: list = field(default_factory=list)
    stderr: str = ""
    modes_before: list = None
    modes_after: list = None
    left_input: bytes = b""  # what the program left in the terminal's input for the shell
    before: dict = None
    after: dict = None
    work_directory: str = ""
    encoding: str = "utf-8"  # of the screen output and of the names on disk


def run_case(case, binary, run_directory, timeout):
    work = os.path.join(run_directory, "work")
    make_sandbox(work, case)
    outcome = Outcome(before=snapshot(work), work_directory=work, encoding=output_encoding(case))
    stderr_path = os.path.join(run_directory, "stderr.txt")
    with open(stderr_path, "wb") as stderr:
        if case.mode == "pty":
            run_in_terminal(case, binary, work, stderr, timeout, outcome)
        else:
            run_in_pipes(case, binary, work, stderr, timeout, outcome)
    with open(stderr_path, "rb") as source:
        outcome.stderr = source.read().decode("utf-8", errors="replace")
    outcome.after = snapshot(work)
    return outcome


def child_environment(case):
    # No tune on the sound card of whoever runs the soak.
    environment = {"PATH": "/usr/bin:/bin", "LC_ALL": case.locale, "VELMORIN_SOUND": "off"}
    term = case.term if case.mode == "pty" else "xterm"
    if term:
        environment["TERM"] = term
    if case.locale == soak_case.LATIN1_LOCALE:
        environment["LOCPATH"] = soak_case.latin1_locales
    environment.update(SANITIZER_ENVIRONMENT)
    return environment


def run_arguments(case):
    """The command line as run: the shapes that need huge arguments get them only here, so a
    saved case stays small."""
    if case.shape == "full-stdout":
        return [argument if argument != "/x" else "/" + "X" * 100_000 for argument in case.arguments]
    if case.shape == "long-tail":
        return case.arguments + [LONG_ARGUMENT] * LONG_ARGUMENTS
    return case.arguments


def limit_child(make_terminal_controlling, closed=()):
    def prepare():
        os.setsid()  # away from the terminal the soak runs in
        for fd in closed:
            os.close(fd)
        if make_terminal_controlling:
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)  # Ctrl+C on it reaches the program
        resource.setrlimit(resource.RLIMIT_FSIZE, (FILE_SIZE_LIMIT, FILE_SIZE_LIMIT))
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    return prepare


def start(case, binary, work, stdin, stdout, stderr, terminal):
    closed = {"closed-stdin": (0,), "closed-stdout": (1,)}.get(case.shape, ())
    return subprocess.Popen([binary] + run_arguments(case), cwd=work, env=child_environment(case),
                            stdin=stdin, stdout=stdout, stderr=stderr, close_fds=True,
                            preexec_fn=limit_child(terminal, closed))


def run_in_pipes(case, binary, work, stderr, timeout, outcome):
    # A reader that never reads: the FIFO text file takes 64 KB, then blocks the program.
    reader = os.open(os.path.join(work, FIFO_FILE), os.O_RDONLY | os.O_NONBLOCK) \
        if case.shape == "stalled-fifo" else -1
    try:
        began = time.monotonic()
        process = start(case, binary, work, subprocess.PIPE, subprocess.PIPE, stderr, False)
        exchange = Exchange(process, process.stdin.fileno(), process.stdout.fileno(), began)
        exchange.type(case.key_bytes(), began)
        if case.signal:
            exchange.signal_at(began + case.signal_delay, getattr(signal, case.signal))
        if case.shape == "full-stdout":
            exchange.read_output_from(began + case.signal_delay + STOP_GRACE)
        # With a signal to send, the input stays open until then: the program is still asking.
        exchange.close_input_at(began + case.signal_delay + 0.01 if case.signal else began)
        exchange.run(began + timeout, outcome)
        process.stdin.close()
        process.stdout.close()
        outcome.lines = plain_lines(outcome.output, output_encoding(case))
    finally:
        if reader >= 0:
            os.close(reader)


def run_in_terminal(case, binary, work, stderr, timeout, outcome):
    master, slave = pty.openpty()
    try:
        prepare_terminal(case, slave)
        outcome.modes_before = termios.tcgetattr(slave)
        transcript = Transcript(output_encoding(case))
        began = time.monotonic()
        process = start(case, binary, work, slave, slave, stderr, True)
        exchange = Exchange(process, master, master, began, transcript, position_answer(case),
                            case.answer_delay)
        moment = began
        for key, pause in zip(case.keys, case.key_pauses):
            moment += pause
            exchange.type(key.encode("latin-1"), moment)
        if case.signal:
            exchange.signal_at(began + case.signal_delay, getattr(signal, case.signal))
        exchange.stop_with_esc_after(moment)
        exchange.run(began + timeout, outcome)
        outcome.modes_after = termios.tcgetattr(slave)
        outcome.left_input = pending_input(slave)
        outcome.lines = transcript.lines()
    finally:
        os.close(master)
        os.close(slave)


def pending_input(slave):
    """The terminal's input that nobody read, taken whole: the terminal's modes for a moment
    without line editing, then back."""
    modes = termios.tcgetattr(slave)
    now = list(modes)
    now[3] &= ~(termios.ICANON | termios.ECHO)
    now[6] = list(modes[6])
    now[6][termios.VMIN], now[6][termios.VTIME] = 0, 0
    termios.tcsetattr(slave, termios.TCSANOW, now)
    left = b""
    try:
        while True:
            data = os.read(slave, 4096)
            if not data:
                break
            left += data
    except OSError:
        pass
    termios.tcsetattr(slave, termios.TCSANOW, modes)
    return left


def output_encoding(case):
    """Of the screen and of the names on disk: the locale's codeset (ASCII in the C locale)."""
    if case.locale.endswith("UTF-8"):
        return "utf-8"
    return "latin-1" if case.locale == soak_case.LATIN1_LOCALE else "ascii"


def prepare_terminal(case, slave):
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", case.pty_rows, case.pty_columns, 0, 0))
    modes = termios.tcgetattr(slave)
    if case.start_modes in ("noecho", "raw"):
        modes[3] &= ~termios.ECHO
    if case.start_modes == "raw":
        modes[3] &= ~termios.ICANON
        modes[0] &= ~termios.ICRNL
    termios.tcsetattr(slave, termios.TCSANOW, modes)


def position_answer(case):
    if case.position_answer == "none":
        return b""
    if case.position_answer == "wrong":
        return b"\x1b[999;0R"
    return f"\x1b[{case.start_row};1R".encode()


class Exchange:
    """Feeds the program its keys at their moments, sends it the planned signal, answers its
    requests for the cursor position, and reads its output until it has ended."""

    def __init__(self, process, input_fd, output_fd, began, transcript=None, answer=b"",
                 answer_delay=0.0):
        self._process = process
        self._input = input_fd
        self._output = output_fd
        self._began = began
        self._transcript = transcript
        self._answer = answer
        self._answered = 0
        self._answer_delay = answer_delay
        self._late_answers = []  # moments at which an answer is due
        self._keys = []  # (moment, bytes), in order
        self._pending = b""
        self._signal = None
        self._close_at = None
        self._esc_after = None
        self._read_from = 0.0
        self._output_bytes = bytearray()
        os.set_blocking(input_fd, False)
        os.set_blocking(output_fd, False)

    def type(self, data, moment):
        if data:
            self._keys.append((moment, data))

    def signal_at(self, moment, number):
        self._signal = (moment, number)

    def close_input_at(self, moment):
        self._close_at = moment

    def stop_with_esc_after(self, moment):
        self._esc_after = moment

    def read_output_from(self, moment):
        self._read_from = moment

    def run(self, deadline, outcome):
        while self._process.poll() is None:
            now = time.monotonic()
            if now >= deadline:
                self._process.kill()
                self._process.wait()
                outcome.timed_out = True
                break
            self._act(now)
            self._exchange(0.01)
        outcome.ended_after = time.monotonic() - self._began
        self._drain()
        outcome.seconds = time.monotonic() - self._began
        status = self._process.returncode
        outcome.signalled = status < 0
        outcome.status = 128 - status if status < 0 else status
        outcome.output = bytes(self._output_bytes)

    def _act(self, now):
        while self._keys and self._keys[0][0] <= now:
            self._pending += self._keys.pop(0)[1]
        self._send_late_answers(now)
        if self._signal and self._signal[0] <= now:
            self._process.send_signal(self._signal[1])
            self._signal = None
        if self._close_at is not None and now >= self._close_at and not self._keys and not self._pending:
            self._close_input()
        if self._esc_after is not None and not self._keys and now >= self._esc_after:
            self._pending += b"\x1b"
            self._esc_after = now + TERMINAL_STOP_INTERVAL

    def _close_input(self):
        self._close_at = None
        if self._input >= 0 and self._process.stdin is not None:
            self._process.stdin.close()
            self._input = -1

    def _exchange(self, wait):
        writers = [self._input] if self._pending and self._input >= 0 else []
        readers = [self._output] if time.monotonic() >= self._read_from else []
        readable, writable, _ = select.select(readers, writers, [], wait)
        if writable:
            self._write()
        if readable:
            self._read()

    def _write(self):
        try:
            written = os.write(self._input, self._pending)
            self._pending = self._pending[written:]
        except BlockingIOError:
            pass
        except (BrokenPipeError, OSError):
            self._pending = b""  # the program no longer reads

    def _read(self):
        try:
            data = os.read(self._output, 65536)
        except (BlockingIOError, OSError):
            return False
        if not data:
            return False
        if len(self._output_bytes) < OUTPUT_LIMIT:
            self._output_bytes += data
        if self._transcript is not None:
            self._transcript.feed(data)
            self._answer_position_requests()
        return True

    def _answer_position_requests(self):
        while self._answered < self._transcript.position_requests:
            self._answered += 1
            if self._answer_delay > 0:
                self._late_answers.append(time.monotonic() + self._answer_delay)
            else:
                self._pending = self._answer + self._pending

    def _send_late_answers(self, now):
        """A terminal answers when its answer is due, also after the program has ended."""
        while self._late_answers and self._late_answers[0] <= now:
            self._late_answers.pop(0)
            if self._process.poll() is None:
                self._pending += self._answer
            elif self._input >= 0:
                try:
                    os.write(self._input, self._answer)
                except OSError:
                    pass

    def _drain(self):
        # Until the output ends, or nothing more came for a while (a terminal never ends it).
        give_up = time.monotonic() + 2.0
        while time.monotonic() < give_up:
            self._send_late_answers(time.monotonic())
            readable, _, _ = select.select([self._output], [], [], 0.05)
            if not readable or not self._read():
                if not self._late_answers:
                    break
