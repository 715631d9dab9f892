#!/usr/bin/env bash
# Start-up to the kind prompt and out again through the name entry's ESC;
# Ctrl-C at a prompt; signals; a terminal that is too small or goes away;
# no terminal at all.
# Usage: bash startup_test.sh path/to/ruduro
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"

COLOR_QUESTION="Are you using a COLOR Monitor..(Y/N)?"

# Without a terminal the program refuses to start; with an argument too.
e2e_step "standard input not a terminal"
"$E2E_BIN" </dev/null >"$E2E_DIR/out" 2>"$E2E_DIR/err"
status=$?
[ "$status" = 1 ] || e2e_fail "no terminal: status $status, expected 1"
grep -q "terminal" "$E2E_DIR/err" || e2e_fail "no terminal: stderr says: $(cat "$E2E_DIR/err")"
[ -s "$E2E_DIR/out" ] && e2e_fail "no terminal: wrote to standard output: $(cat "$E2E_DIR/out")"

e2e_step "an unexpected argument"
"$E2E_BIN" --bogus </dev/null >"$E2E_DIR/out" 2>"$E2E_DIR/err"
status=$?
[ "$status" = 2 ] || e2e_fail "argument: status $status, expected 2"
grep -q "bogus" "$E2E_DIR/err" || e2e_fail "argument: stderr says: $(cat "$E2E_DIR/err")"
grep -qi "usage" "$E2E_DIR/err" || e2e_fail "argument: no usage line: $(cat "$E2E_DIR/err")"

# The whole way through: colour question, title, procedures, kind and level,
# ESC at the name entry, N at the new-file question, the exit screen.
e2e_step "start-up to the new-file question and out"
e2e_start
e2e_wait_for "$COLOR_QUESTION"
[ "$(e2e_row 12 | cut -c20-56)" = "$COLOR_QUESTION" ] || e2e_fail "colour question not at column 20, row 12"
e2e_keys x                       # refused: the question stays
e2e_keys y
e2e_wait_for "Strike a key when ready"
e2e_keys a
e2e_wait_for "Ru-Duro Procedures"
e2e_wait_for "Press <SPA"
e2e_keys x                       # only SPACE leaves the procedures screen
e2e_keys Space
e2e_wait_for "Enter edit file TYPE"
e2e_wait_for "Undefined"
e2e_keys M
e2e_wait_for "Enter the Macro LEVEL"
e2e_keys M
e2e_wait_for "Enter NAME of desired File..."
e2e_keys Escape
e2e_wait_for "Edit a NEW file?"
e2e_keys N
e2e_wait_exit 20
e2e_expect_status 0
e2e_expect_restored
e2e_tmux kill-session -t "$E2E_SESSION"

# Ctrl-C at a prompt: status 255, terminal back.
e2e_step "Ctrl-C at the colour question"
e2e_start
e2e_wait_for "$COLOR_QUESTION"
e2e_keys C-c
e2e_wait_exit 10
e2e_expect_status 255
e2e_expect_restored
e2e_tmux kill-session -t "$E2E_SESSION"

e2e_step "Ctrl-C at a flashing prompt"
e2e_start
e2e_wait_for "$COLOR_QUESTION"
e2e_keys n
e2e_wait_for "PRESS Key.."
e2e_keys a
e2e_wait_for "Strike a key when ready"
e2e_keys a
e2e_wait_for "Press <SPA"
e2e_keys C-c
e2e_wait_exit 10
e2e_expect_status 255
e2e_expect_restored
e2e_tmux kill-session -t "$E2E_SESSION"

# Too small a terminal: the notice, keys kept for later, the screen back.
e2e_step "a terminal smaller than 80 x 25"
e2e_start
e2e_wait_for "$COLOR_QUESTION"
e2e_resize 60 20
e2e_wait_for "Terminal too small"
e2e_wait_for "80 x 25"
e2e_wait_for "60 x 20"
e2e_keys y                       # typed while too small: waits for the program
e2e_resize 80 25
e2e_wait_for "Strike a key when ready"
e2e_wait_gone "Terminal too small"
e2e_resize 100 30                # larger is fine: the screen stays as it is
e2e_wait_for "Strike a key when ready"
e2e_signal TERM
e2e_wait_exit 10
e2e_expect_status 143
e2e_expect_restored

e2e_tmux kill-session -t "$E2E_SESSION"

# A hang-up signal ends the program with 128 + 1, the terminal given back.
e2e_step "SIGHUP at a flashing prompt"
e2e_start
e2e_wait_for "$COLOR_QUESTION"
e2e_keys y
e2e_wait_for "Strike a key when ready"
e2e_keys a
e2e_wait_for "Press <SPA"
e2e_signal HUP
e2e_wait_exit 10
e2e_expect_status 129
e2e_expect_restored
e2e_tmux kill-session -t "$E2E_SESSION"

# A terminal that goes away: the program ends promptly instead of spinning.
e2e_step "the terminal goes away"
e2e_start
e2e_wait_for "$COLOR_QUESTION"
pid="$(e2e_pid)"
e2e_tmux kill-server
deadline=$((SECONDS + 5))
while kill -0 "$pid" 2>/dev/null; do
  [ "$SECONDS" -ge "$deadline" ] && e2e_fail "still running 5 s after its terminal went away"
  sleep "$E2E_POLL"
done

# The same without the signal (blocked before the program starts): the
# terminal's hang-up alone must end it. Needs python3 for a bare pty.
if command -v python3 >/dev/null; then
  e2e_step "the terminal goes away, SIGHUP blocked"
  result="$(python3 - "$E2E_BIN" <<'PY'
import fcntl, os, pty, signal, struct, sys, termios, time
pid, fd = pty.fork()
if pid == 0:
    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGHUP})
    os.environ.update(TERM="xterm-256color", LC_ALL="C.UTF-8")
    os.execv(sys.argv[1], [sys.argv[1]])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
seen, start = b"", time.time()
while b"COLOR Monitor" not in seen and time.time() - start < 10:
    try:
        seen += os.read(fd, 4096)
    except OSError:
        break
os.close(fd)
start = time.time()
while time.time() - start < 5:
    done, status = os.waitpid(pid, os.WNOHANG)
    if done:
        print("ended", os.waitstatus_to_exitcode(status))
        sys.exit(0)
    time.sleep(0.02)
os.kill(pid, signal.SIGKILL)
print("still running")
PY
)"
  [ "$result" = "ended 129" ] || e2e_fail "after a hang-up with SIGHUP blocked: $result"
else
  e2e_step "skipped: the hang-up without SIGHUP needs python3"
fi

e2e_pass "start-up, Ctrl-C, signals, resize, a lost terminal and refusals"
