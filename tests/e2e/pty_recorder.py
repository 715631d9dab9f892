#!/usr/bin/env python3
"""Runs the program on a pseudo-terminal of 80 x 25 and records every byte
it writes there, in order, so that a test can say what reached the terminal
and when (a screen capture taken afterwards cannot). Used by
terminal_bytes_test.sh:

    pty_recorder.py saving-shown-first BINARY FOLDER
    pty_recorder.py sigterm-while-writing BINARY FOLDER

Each scenario prints what it found and exits 0 when it holds, 1 otherwise.
"""
import fcntl
import os
import platform
import re
import select
import signal
import struct
import subprocess
import sys
import termios
import time

# Escape sequences (CSI, OSC, charset and keypad modes) are dropped from the
# recording, leaving the characters in the order they were written.
ESCAPES = re.compile(rb"\x1b\[[0-?]*[ -/]*[@-~]|\x1b\][^\x07\x1b]*(\x07|\x1b\\)|\x1b[()][0-9A-Za-z]|\x1b[=>78DEHMc]")
PAGE_UP = b"\x1b[5~"
PAGE_DOWN = b"\x1b[6~"
ESC = b"\x1b"


class Failure(Exception):
    pass


class Terminal:
    def __init__(self, binary, folder):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.modes_before = termios.tcgetattr(self.slave)
        self.recorded = bytearray()
        env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8")
        slave = self.slave
        self.process = subprocess.Popen(
            [binary], stdin=slave, stdout=slave, stderr=slave, cwd=folder, env=env,
            start_new_session=True, preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))

    def read_some(self, timeout):
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return False
        try:
            chunk = os.read(self.master, 65536)
        except OSError:
            return False
        self.recorded += chunk
        return len(chunk) > 0

    def text(self):
        return ESCAPES.sub(b"", bytes(self.recorded)).decode("utf-8", "replace")

    def wait_for(self, wanted, seconds=15):
        deadline = time.monotonic() + seconds
        while wanted not in self.text():
            if time.monotonic() > deadline:
                raise Failure("timed out waiting for %r; the last text written: %r" % (wanted, self.text()[-300:]))
            self.read_some(0.05)

    def keys(self, data):
        os.write(self.master, data)

    def wait_exit(self, seconds, reading=True):
        deadline = time.monotonic() + seconds
        while self.process.poll() is None:
            if time.monotonic() > deadline:
                return None
            if reading:
                self.read_some(0.05)
            else:
                time.sleep(0.02)
        return self.process.returncode

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def to_import_file(term, name):
    """From start-up to the editor of the existing Import file NAME."""
    term.wait_for("Are you using a COLOR Monitor")
    term.keys(b"y")
    term.wait_for("Strike a key when ready")
    term.keys(b"a")
    term.wait_for("Press <SPA")
    term.keys(b" ")
    term.wait_for("Enter edit file TYPE")
    term.keys(b"I")
    term.wait_for("Enter NAME of desired File...")
    term.keys(name + b"\r")
    term.wait_for("F1=Help")


def saving_shown_first(binary, folder):
    """The save's message is written to the terminal before the save is done
    and the CONTINUE question follows."""
    with open(os.path.join(folder, "SAVE.IMP"), "wb") as f:
        f.write(b"1 one\r\n")
    term = Terminal(binary, folder)
    try:
        to_import_file(term, b"SAVE")
        term.keys(ESC)
        term.wait_for("SAVE changes?")
        term.keys(b"y")
        term.wait_for("CONTINUE editing")
        text = term.text()
        # Blank cells may be skipped by the painter, so the message is looked
        # for without its blanks.
        saving = text.find("Changes...One")
        question = text.find("CONTINUE")
        if saving < 0:
            raise Failure("'Saving Changes...One moment please.' never reached the terminal")
        if saving > question:
            raise Failure("the save's message came after the CONTINUE question")
        term.keys(b"n")
        term.wait_for("Edit a NEW file?")
        term.keys(b"n")
        status = term.wait_exit(10)
        if status != 0:
            raise Failure("exit status %s" % status)
        print("pty: 'Saving Changes' at character %d of the terminal's text, CONTINUE at %d" % (saving, question))
    finally:
        term.end()


def in_write(pid):
    """Whether the process waits inside a write() system call."""
    write_number = {"x86_64": 1, "aarch64": 64}.get(platform.machine())
    try:
        with open("/proc/%d/syscall" % pid) as f:
            fields = f.read().split()
        if write_number is not None and fields and fields[0] not in ("running", "-1"):
            return int(fields[0]) == write_number
    except (OSError, ValueError):
        pass
    try:
        with open("/proc/%d/wchan" % pid) as f:
            return "tty_write" in f.read()
    except OSError:
        return False


def sigterm_while_writing(binary, folder):
    """A terminal whose reader has stopped reading holds the program in a
    write(); SIGTERM still ends it at once, the text kept and the modes back."""
    with open(os.path.join(folder, "SLOW.IMP"), "wb") as f:
        for n in range(60):
            f.write(b"%d line %02d of a file that fills the window\r\n" % (n % 10, n))
    term = Terminal(binary, folder)
    try:
        to_import_file(term, b"SLOW")
        # From here on nothing reads the terminal: every page redrawn fills it.
        fcntl.fcntl(term.master, fcntl.F_SETFL, fcntl.fcntl(term.master, fcntl.F_GETFL) | os.O_NONBLOCK)
        for _ in range(150):
            try:
                term.keys(PAGE_DOWN + PAGE_UP)
            except BlockingIOError:
                break
        deadline = time.monotonic() + 15
        while not in_write(term.process.pid):
            if time.monotonic() > deadline:
                raise Failure("the program never waited in a write to the terminal")
            time.sleep(0.05)
        time.sleep(0.3)
        if not in_write(term.process.pid):
            raise Failure("the program did not stay in its write")
        started = time.monotonic()
        term.process.send_signal(signal.SIGTERM)
        status = term.wait_exit(10, reading=False)
        took = time.monotonic() - started
        if status is None:
            raise Failure("still running 10 s after SIGTERM while its terminal is not read")
        if status != 143:
            raise Failure("exit status %s, expected 143" % status)
        if took > 3:
            raise Failure("SIGTERM took %.1f s to end the program" % took)
        kept = os.path.join(folder, "SLOW.IMP.save")
        with open(os.path.join(folder, "SLOW.IMP"), "rb") as f:
            original = f.read()
        if not os.path.exists(kept) or open(kept, "rb").read() != original:
            raise Failure("the text was not kept in SLOW.IMP.save")
        after = termios.tcgetattr(term.slave)
        if after[:4] != term.modes_before[:4]:
            raise Failure("the terminal's modes were not given back")
        print("pty: SIGTERM ended the program %.2f s after it was sent, blocked in a write" % took)
    finally:
        term.end()


SCENARIOS = {"saving-shown-first": saving_shown_first, "sigterm-while-writing": sigterm_while_writing}

if __name__ == "__main__":
    try:
        SCENARIOS[sys.argv[1]](sys.argv[2], sys.argv[3])
    except Failure as failure:
        print("pty: FAIL: %s" % failure)
        sys.exit(1)
