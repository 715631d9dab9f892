#!/usr/bin/env python3
"""Speed of `ruduro --lsp` as a client sees it.

1. didOpen of a 1,000,000-line Macro document to its publishDiagnostics.
2. One typed character in that document (a letter added to a command word in
   the middle, then taken away again) to its publishDiagnostics: median and
   worst of ROUNDS edits. Only the changed line and the lines after it until
   the walk agrees again are examined.
3. A burst of 100 didChange notifications written at once: how many
   publications follow (the aim is one, for the final version).

Times are wall-clock times from the client's write to the publication read
back, so they include the pipe and the JSON of the publication (the server
time is below them). Lines are drawn at random (fixed seed) as a Macro file
looks: commands after a delay digit, '#' values, MESSAGE lines with their
text, comments; one line in a thousand holds a typing slip.

Usage: bench/lsp_speed.py [RUDURO] (default build/ruduro); ROUNDS=N.
"""
import json
import os
import random
import select
import statistics
import subprocess
import sys
import time

LINES = 1_000_000
ROUNDS = int(os.environ.get("ROUNDS", "20"))
URI = "file:///bench/BIG.MAM"
WORDS = "BEEP ESCAPE ENTER FORMULA NULL OFF-KEY ON-KEY PLOT SPACE UP DOWN LEFT RIGHT WAIT".split()


def document():
    rng = random.Random(7)
    lines = []
    while len(lines) < LINES:
        n = len(lines)
        r = rng.random()
        if n % 1000 == 500:
            lines.append("1 BEPE")
        elif r < 0.05:
            lines += ["1 MESSAGE", "Press SPACE to go on %d" % n]
        elif r < 0.25:
            lines.append("%d #%d" % (rng.randrange(10), rng.randrange(-99, 100)))
        elif r < 0.45:
            lines.append("%d %s step %d" % (rng.randrange(10), rng.choice(WORDS), n))
        else:
            lines.append("%d %s" % (rng.randrange(10), rng.choice(WORDS)))
    return lines[:LINES]


class Client:
    def __init__(self, program):
        self.proc = subprocess.Popen([program, "--lsp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.buffer = b""
        self.next_id = 1

    def send(self, message):
        body = json.dumps(message).encode()
        self.proc.stdin.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)
        self.proc.stdin.flush()

    def notify(self, method, params):
        return self.encode({"jsonrpc": "2.0", "method": method, "params": params})

    def encode(self, message):
        body = json.dumps(message).encode()
        return b"Content-Length: %d\r\n\r\n" % len(body) + body

    def receive(self, timeout=None):
        fd = self.proc.stdout.fileno()
        deadline = None if timeout is None else time.monotonic() + timeout
        while True:
            end = self.buffer.find(b"\r\n\r\n")
            if end >= 0:
                length = int(self.buffer[:end].split(b":")[1])
                if len(self.buffer) >= end + 4 + length:
                    body = self.buffer[end + 4:end + 4 + length]
                    self.buffer = self.buffer[end + 4 + length:]
                    return json.loads(body)
            wait = None if deadline is None else max(0.0, deadline - time.monotonic())
            if not select.select([fd], [], [], wait)[0]:
                return None
            chunk = os.read(fd, 1 << 20)
            if not chunk:
                raise SystemExit("the server ended")
            self.buffer += chunk

    def publication(self):
        while True:
            message = self.receive()
            if message.get("method") == "textDocument/publishDiagnostics":
                return message["params"]


def change(version, line, start, end, text):
    return {"textDocument": {"uri": URI, "version": version},
            "contentChanges": [{"range": {"start": {"line": line, "character": start},
                                          "end": {"line": line, "character": end}}, "text": text}]}


def main():
    program = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build/ruduro")
    lines = document()
    text = "\r\n".join(lines) + "\r\n"
    client = Client(program)
    client.send({"jsonrpc": "2.0", "id": 0, "method": "initialize", "params": {"capabilities": {}}})
    client.receive()
    client.send({"jsonrpc": "2.0", "method": "initialized", "params": {}})

    started = time.monotonic()
    client.proc.stdin.write(client.notify("textDocument/didOpen", {"textDocument": {
        "uri": URI, "languageId": "macro", "version": 1, "text": text}}))
    client.proc.stdin.flush()
    published = client.publication()
    open_seconds = time.monotonic() - started
    print("didOpen of %d lines (%.1f MB) to publishDiagnostics: %.0f ms, %d diagnostics"
          % (LINES, len(text) / 1e6, open_seconds * 1000, len(published["diagnostics"])))

    # A command line in the middle: type a letter after its word, then take it away.
    middle = next(i for i in range(LINES // 2, LINES) if lines[i][2:] in WORDS)
    word_end = len(lines[middle])
    version = 1
    times = []
    for n in range(ROUNDS):
        version += 1
        typed = n % 2 == 0
        params = change(version, middle, word_end, word_end if typed else word_end + 1, "X" if typed else "")
        started = time.monotonic()
        client.proc.stdin.write(client.notify("textDocument/didChange", params))
        client.proc.stdin.flush()
        published = client.publication()
        times.append((time.monotonic() - started) * 1000)
        assert published["version"] == version
    print("one typed character to publishDiagnostics: median %.2f ms, worst %.2f ms over %d edits"
          % (statistics.median(times), max(times), ROUNDS))

    burst = b""
    for n in range(100):
        version += 1
        typed = n % 2 == 0
        burst += client.notify("textDocument/didChange", change(
            version, middle, word_end, word_end if typed else word_end + 1, "X" if typed else ""))
    started = time.monotonic()
    client.proc.stdin.write(burst)
    client.proc.stdin.flush()
    versions = []
    while True:
        message = client.receive(timeout=2.0)
        if message is None:
            break
        if message.get("method") == "textDocument/publishDiagnostics":
            versions.append(message["params"]["version"])
    print("burst of 100 didChange: %d publication(s), last for version %s (final %d)"
          % (len(versions), versions[-1] if versions else "-", version))

    client.send({"jsonrpc": "2.0", "id": 1, "method": "shutdown"})
    client.receive()
    client.send({"jsonrpc": "2.0", "method": "exit"})
    status = client.proc.wait(timeout=10)
    print("exit status after shutdown and exit: %d" % status)


if __name__ == "__main__":
    main()
