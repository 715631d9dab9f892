#!/usr/bin/env python3
"""Opening a large file in a pseudo-terminal, ruduro beside vim.

Files of one and five million short Macro lines ("1 BEEP" and CR LF, 8 bytes
a line). ruduro is driven to its name entry (colour question, title,
procedures, kind and level); the time runs from writing ENTER after the name
to the last byte of the settled first editor screen. vim is timed from its
start to the last byte of its first screen, started as
`vim -u NONE -i NONE -n FILE` (no settings, no viminfo, no swap file). The
screen is settled when the terminal has been quiet for QUIET seconds (not
counted). Resident memory (VmRSS) is read once the screen has settled; per
line it is the difference from the same program holding a one-line file,
divided by the lines. Best of RUNS (default 3) times; the memory of the last
run. 80 x 25 pty, TERM=xterm-256color.

usage: open_vs_vim.py path/to/ruduro [runs]
"""

import os
import shutil
import signal
import sys
import tempfile
import time

from keys_vs_nano import read_answer, send, spawn

QUIET = 1.0
SIZES = (1_000_000, 5_000_000)


def resident_bytes(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    return 0


def kill(pid, fd):
    # SIGKILL: a stop ruduro sees would keep the text in a rescue file first.
    try:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
    except (ProcessLookupError, ChildProcessError):
        pass
    os.close(fd)


def open_in_ruduro(binary, folder, name):
    """Returns (seconds from ENTER to the last byte, resident bytes)."""
    pid, fd = spawn([binary], folder)
    try:
        for keys in (b"y", b" ", b" "):
            send(fd, keys, 1.0)
        os.write(fd, b"mm")
        time.sleep(1.0)
        os.write(fd, name.encode())
        read_answer(fd, 0.5)
        start = time.perf_counter()
        os.write(fd, b"\r")
        size, last, data = read_answer(fd, QUIET, 60.0)
        if last is None or b"Reading File" in data[-200:]:
            raise RuntimeError(f"ruduro did not show {name}")
        return last - start, resident_bytes(pid)
    finally:
        kill(pid, fd)


def open_in_vim(folder, file_name):
    """Returns (seconds from the start to the last byte, resident bytes)."""
    start = time.perf_counter()
    pid, fd = spawn(["vim", "-u", "NONE", "-i", "NONE", "-n", file_name], folder)
    try:
        size, last, _ = read_answer(fd, QUIET, 60.0)
        if last is None:
            raise RuntimeError(f"vim did not show {file_name}")
        return last - start, resident_bytes(pid)
    finally:
        kill(pid, fd)


def write_lines(path, lines):
    with open(path, "wb") as f:
        f.write(b"1 BEEP\r\n" * lines)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    binary = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    if shutil.which("vim") is None:
        print("vim is not installed", file=sys.stderr)
        return 1
    folder = tempfile.mkdtemp(prefix="ruduro-open-")
    try:
        write_lines(os.path.join(folder, "ONE.MAM"), 1)
        _, ours_base = open_in_ruduro(binary, folder, "ONE")
        _, theirs_base = open_in_vim(folder, "ONE.MAM")
        print(f"{ROWS_COLS} pty, TERM=xterm-256color, best of {runs}; vim -u NONE -i NONE -n")
        print(f"{'lines':>9} {'ruduro ms':>10} {'vim ms':>8} {'ratio':>6} {'ruduro B/line':>14} {'vim B/line':>11}")
        for lines in SIZES:
            name = f"L{lines // 1000}K"
            write_lines(os.path.join(folder, name + ".MAM"), lines)
            ours = [open_in_ruduro(binary, folder, name) for _ in range(runs)]
            theirs = [open_in_vim(folder, name + ".MAM") for _ in range(runs)]
            ours_ms = min(t for t, _ in ours) * 1000.0
            theirs_ms = min(t for t, _ in theirs) * 1000.0
            ours_per_line = (ours[-1][1] - ours_base) / lines
            theirs_per_line = (theirs[-1][1] - theirs_base) / lines
            print(f"{lines:9d} {ours_ms:10.1f} {theirs_ms:8.1f} {ours_ms / theirs_ms:6.2f} "
                  f"{ours_per_line:14.1f} {theirs_per_line:11.1f}")
            os.remove(os.path.join(folder, name + ".MAM"))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 0


ROWS_COLS = "80 x 25"

if __name__ == "__main__":
    sys.exit(main())
