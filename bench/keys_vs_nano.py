#!/usr/bin/env python3
"""Editor keys on a 100,000-line file, measured in a pseudo-terminal.

For each key: the bytes the editor writes to the terminal in answer, and the
time from writing the key to the pty to reading the last byte of the answer
(the answer is over when the terminal has been quiet for QUIET seconds; the
quiet wait itself is not counted). ruduro and GNU nano run the same keys on
the same file in the same run, in an 80 x 25 pty with TERM=xterm-256color.
The bare pty round trip (one byte echoed by cat in raw mode) is the floor.

usage: keys_vs_nano.py path/to/ruduro [samples]
"""

import fcntl
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import sys
import tempfile
import termios
import time
import tty

ROWS, COLS = 25, 80
QUIET = 0.25          # seconds of silence that end an answer
LINES = 100_000

# Keys as an xterm in keypad (application) mode sends them.
DOWN, UP = b"\x1bOB", b"\x1bOA"
RIGHT, LEFT = b"\x1bOC", b"\x1bOD"
PGDN = b"\x1b[6~"


def spawn(argv, cwd, raw=False):
    """Runs argv on a new pty of ROWS x COLS; returns (pid, master fd)."""
    env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8", RUDURO_PRINTER="/dev/null")
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        if raw:
            tty.setraw(0)
        os.chdir(cwd)
        os.execvpe(argv[0], argv, env)
    return pid, fd


def read_answer(fd, quiet=QUIET, limit=30.0):
    """Reads until quiet; returns (bytes read, time of the last byte, data)."""
    total, last, chunks = 0, None, []
    end = time.perf_counter() + limit
    while time.perf_counter() < end:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            break
        try:
            data = os.read(fd, 65536)
        except OSError:
            break
        if not data:
            break
        total += len(data)
        last = time.perf_counter()
        chunks.append(data)
    return total, last, b"".join(chunks)


def send(fd, keys, settle=QUIET):
    os.write(fd, keys)
    return read_answer(fd, settle)


def measure(fd, key, undo, samples):
    """Sends key samples times, each followed by undo (not measured)."""
    sizes, times = [], []
    for _ in range(samples):
        read_answer(fd, 0.05)
        start = time.perf_counter()
        os.write(fd, key)
        size, last, _ = read_answer(fd)
        sizes.append(size)
        times.append((last - start) * 1000.0 if last else float("nan"))
        if undo:
            send(fd, undo)
    return sizes, times


def wait_for(fd, marker, limit=60.0):
    """Reads until marker has been seen and the terminal is quiet."""
    seen = b""
    end = time.perf_counter() + limit
    while time.perf_counter() < end:
        _, _, data = read_answer(fd, QUIET, 1.0)
        seen += data
        if marker in seen:
            read_answer(fd, 0.5)
            return True
    return False


def stop(pid, fd):
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    try:
        read_answer(fd, 0.2, 2.0)
        os.waitpid(pid, 0)
    except ChildProcessError:
        pass
    os.close(fd)


def ruduro_session(binary, folder, samples):
    pid, fd = spawn([binary], folder)
    try:
        # Colour question, title, procedures (SPACE), kind and level prompts,
        # then the name entry; keys typed ahead wait for the prompt that reads them.
        for keys in (b"y", b" ", b" "):
            send(fd, keys, 1.0)
        os.write(fd, b"mm")
        time.sleep(1.0)
        os.write(fd, b"BIG\r")
        if not wait_for(fd, b"BIG.MAM"):
            raise RuntimeError("ruduro did not open BIG.MAM")
        return run_keys(fd, samples)
    finally:
        stop(pid, fd)


def nano_session(folder, samples):
    pid, fd = spawn(["nano", "--ignorercfiles", "BIG.MAM"], folder)
    try:
        if not wait_for(fd, b"BIG.MAM"):
            raise RuntimeError("nano did not open BIG.MAM")
        return run_keys(fd, samples)
    finally:
        stop(pid, fd)


def run_keys(fd, samples):
    results = {}
    results["Down within the window"] = measure(fd, DOWN, UP, samples)
    results["Right"] = measure(fd, RIGHT, LEFT, samples)
    results["typed character"] = measure(fd, b"A", LEFT, samples)
    results["PgDn"] = measure(fd, PGDN, None, samples)
    return results


def round_trip(samples):
    pid, fd = spawn(["cat"], "/", raw=True)
    times = []
    try:
        read_answer(fd, 0.3)
        for _ in range(samples):
            start = time.perf_counter()
            os.write(fd, b"x")
            ready, _, _ = select.select([fd], [], [], 5.0)
            if ready:
                os.read(fd, 16)
                times.append((time.perf_counter() - start) * 1000.0)
    finally:
        stop(pid, fd)
    return times


def summary(values):
    values = sorted(v for v in values if v == v)
    if not values:
        return "n/a"
    p90 = values[min(len(values) - 1, int(len(values) * 0.9))]
    return f"{statistics.median(values):8.2f} {p90:8.2f}"


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    binary = os.path.abspath(sys.argv[1])
    samples = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    if shutil.which("nano") is None:
        print("nano is not installed", file=sys.stderr)
        return 1
    folder = tempfile.mkdtemp(prefix="ruduro-keys-")
    try:
        with open(os.path.join(folder, "BIG.MAM"), "w", newline="") as f:
            for i in range(LINES):
                f.write(f"5 VALUE {i % 1000}\r\n")
        ours = ruduro_session(binary, folder, samples)
        theirs = nano_session(folder, samples)
        floor = round_trip(samples)
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    print(f"{LINES} lines, {ROWS}x{COLS} pty, TERM=xterm-256color, {samples} samples per key")
    print("latency: ms from key to last byte (median, p90); bytes: median per key")
    print(f"{'key':24} {'ruduro bytes':>12} {'ruduro ms':>17} {'nano bytes':>11} {'nano ms':>17}")
    for key in ours:
        o_sizes, o_times = ours[key]
        n_sizes, n_times = theirs[key]
        print(f"{key:24} {statistics.median(o_sizes):12.0f} {summary(o_times):>17} "
              f"{statistics.median(n_sizes):11.0f} {summary(n_times):>17}")
    print(f"{'bare pty round trip':24} {'':12} {summary(floor):>17}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
