# End-to-end harness: drives the real program in a tmux terminal of 80 x 25.
# Source it from a test script that gets the program's path as $1:
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_setup "$1"                # scratch folder, private tmux server, cleanup trap
#   e2e_start                     # program runs in the scratch folder
#   e2e_wait_for "Are you using"  # polls the screen until the text shows
#   e2e_keys y                    # tmux key names: y Enter Escape Space F1 Up C-c ...
#   e2e_wait_exit                 # waits for the end; E2E_STATUS holds the exit status
#   e2e_expect_status 0
#   e2e_expect_restored           # tty modes, alternate screen and cursor are back
#   e2e_pass "what was shown"
#
# Functions:
#   e2e_setup BINARY          make a scratch folder ($E2E_DIR), start nothing yet.
#   e2e_start [ARGS...]       start BINARY in $E2E_DIR with TERM=xterm-256color and
#                             LC_ALL=C.UTF-8 in a detached 80 x 25 session. A wrapper
#                             records the program's pid, its exit status and the tty
#                             modes before and after it. Variables the test has
#                             exported reach the program too (the test's own tmux
#                             server starts with the test's environment), e.g.
#                             RUDURO_PRINTER for a printer file.
#   e2e_keys KEY...           send tmux key names (Escape, Enter, Space, F1, Up, C-c).
#   e2e_type TEXT             send TEXT literally, character by character.
#   e2e_screen                print the visible screen (25 lines when 80 x 25).
#   e2e_row N                 print screen row N (1-based).
#   e2e_wait_for TEXT [SECS]  wait until TEXT is on screen (default 10 s), else fail.
#   e2e_wait_gone TEXT [SECS] wait until TEXT is no longer on screen, else fail.
#   e2e_wait_exit [SECS]      wait for the program to end (default 20 s), else fail;
#                             sets E2E_STATUS.
#   e2e_expect_status N       fail unless the program ended with status N.
#   e2e_expect_restored       fail unless the terminal is as it was before the run:
#                             same stty settings, alternate screen left, cursor shown.
#   e2e_save_and_leave        from the editor: ESC, save (Y), no more editing (N),
#                             no new file (N); the program ends with status 0 and
#                             gives the terminal back.
#   e2e_resize COLS ROWS      resize the terminal.
#   e2e_pid                   print the program's pid (empty before it started).
#   e2e_cpu_ticks             print the program's processor time so far, in clock
#                             ticks (utime + stime of /proc/PID/stat).
#   e2e_signal SIG            send a signal (TERM, HUP, INT) to the program.
#   e2e_fail MESSAGE          report, show the screen, end the test with status 1.
#   e2e_pass MESSAGE          report success and end the test with status 0.
#   e2e_step MESSAGE          print a progress line.
#   e2e_eventually CHECK ...  retry CHECK (a function printing why it failed) for 5 s.
#   e2e_cursor_at COL ROW     check: the terminal cursor is on screen (COL, ROW).
#   e2e_status_row_clear      check: row 24 is blank in columns 2 to 50.
#
# Every wait polls the screen every 50 ms; no step relies on a fixed sleep.
# Each test gets its own tmux server (socket in the scratch folder), so tests
# and people using tmux never see each other's sessions.

E2E_BIN=""
E2E_DIR=""
E2E_TMUX_SOCKET=""
E2E_SESSION="ruduro"
E2E_STATUS=""
E2E_POLL=0.05

e2e_step() { printf 'e2e: %s\n' "$*"; }

e2e_tmux() { tmux -S "$E2E_TMUX_SOCKET" -f /dev/null "$@"; }

e2e_cleanup() {
  if [ -n "$E2E_TMUX_SOCKET" ] && [ -S "$E2E_TMUX_SOCKET" ]; then
    e2e_tmux kill-server >/dev/null 2>&1 || true
  fi
  if [ -n "$E2E_DIR" ] && [ -d "$E2E_DIR" ]; then rm -rf "$E2E_DIR"; fi
}

e2e_setup() {
  if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "e2e: usage: $0 path/to/ruduro (got '${1:-}')" >&2
    exit 2
  fi
  command -v tmux >/dev/null || { echo "e2e: tmux is not installed (scripts/setup.sh installs it)" >&2; exit 2; }
  E2E_BIN="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
  E2E_DIR="$(mktemp -d "${TMPDIR:-/tmp}/ruduro-e2e.XXXXXX")"
  E2E_TMUX_SOCKET="$E2E_DIR/.tmux-socket"
  mkdir -p "$E2E_DIR/work"
  trap e2e_cleanup EXIT
}

# The wrapper runs in the terminal: tty modes before, the program (as the
# foreground job, pid recorded by exec), tty modes and status after, then
# it keeps the pane open so the screen can still be read.
e2e_write_wrapper() {
  cat >"$E2E_DIR/run.sh" <<'WRAPPER'
d="$1"; shift
stty -g >"$d/stty.before" 2>&1
bash -c 'echo $$ >"$0/pid"; exec "$@"' "$d" "$@"
status=$?
stty -g >"$d/stty.after" 2>&1
echo "$status" >"$d/status.tmp" && mv "$d/status.tmp" "$d/status"
printf 'E2E-SHELL-BACK status=%s\n' "$status"
exec sleep 100000
WRAPPER
}

e2e_start() {
  rm -f "$E2E_DIR/pid" "$E2E_DIR/status" "$E2E_DIR/stty.before" "$E2E_DIR/stty.after"
  E2E_STATUS=""
  e2e_write_wrapper
  local quoted="" arg
  for arg in "$E2E_BIN" "$@"; do quoted+=" $(printf '%q' "$arg")"; done
  e2e_tmux new-session -d -s "$E2E_SESSION" -x 80 -y 25 -c "$E2E_DIR/work" \
    "env TERM=xterm-256color LC_ALL=C.UTF-8 bash $(printf '%q' "$E2E_DIR/run.sh") $(printf '%q' "$E2E_DIR")$quoted" ||
    e2e_fail "could not start tmux"
  e2e_tmux set-option -t "$E2E_SESSION" status off >/dev/null
  local waited=0
  while [ ! -s "$E2E_DIR/pid" ]; do
    sleep "$E2E_POLL"
    waited=$((waited + 1))
    [ "$waited" -gt 200 ] && e2e_fail "the program did not start"
  done
}

e2e_pid() { [ -s "$E2E_DIR/pid" ] && cat "$E2E_DIR/pid"; }

e2e_keys() { e2e_tmux send-keys -t "$E2E_SESSION" "$@"; }

e2e_type() { e2e_tmux send-keys -t "$E2E_SESSION" -l -- "$1"; }

e2e_screen() { e2e_tmux capture-pane -p -t "$E2E_SESSION"; }

e2e_row() { e2e_screen | sed -n "${1}p"; }

e2e_ended() { [ -f "$E2E_DIR/status" ]; }

# Polls until the predicate ($1: "on" or "gone") holds for TEXT.
e2e_poll_screen() {
  local want="$1" text="$2" secs="${3:-10}"
  local deadline=$((SECONDS + secs))
  while :; do
    if e2e_screen | grep -qF -- "$text"; then
      [ "$want" = on ] && return 0
    else
      [ "$want" = gone ] && return 0
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then return 1; fi
    if [ "$want" = on ] && e2e_ended && ! e2e_screen | grep -qF -- "$text"; then
      e2e_fail "the program ended (status $(cat "$E2E_DIR/status")) while waiting for: $text"
    fi
    sleep "$E2E_POLL"
  done
}

e2e_wait_for() {
  e2e_poll_screen on "$1" "${2:-10}" || e2e_fail "timed out waiting for: $1"
}

e2e_wait_gone() {
  e2e_poll_screen gone "$1" "${2:-10}" || e2e_fail "timed out waiting for this to go: $1"
}

e2e_wait_exit() {
  local secs="${1:-20}"
  local deadline=$((SECONDS + secs))
  until e2e_ended; do
    [ "$SECONDS" -ge "$deadline" ] && e2e_fail "the program did not end within $secs s"
    sleep "$E2E_POLL"
  done
  E2E_STATUS="$(cat "$E2E_DIR/status")"
}

e2e_expect_status() {
  [ -n "$E2E_STATUS" ] || e2e_wait_exit
  [ "$E2E_STATUS" = "$1" ] || e2e_fail "exit status $E2E_STATUS, expected $1"
}

e2e_expect_restored() {
  e2e_ended || e2e_fail "the program has not ended"
  e2e_wait_for "E2E-SHELL-BACK" 5
  cmp -s "$E2E_DIR/stty.before" "$E2E_DIR/stty.after" ||
    e2e_fail "tty modes differ after the run: $(cat "$E2E_DIR/stty.before") / $(cat "$E2E_DIR/stty.after")"
  local alternate cursor
  alternate="$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{alternate_on}')"
  [ "$alternate" = 0 ] || e2e_fail "the alternate screen is still on"
  cursor="$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{cursor_flag}')"
  [ "$cursor" = 1 ] || e2e_fail "the cursor is still hidden"
}

e2e_save_and_leave() {
  e2e_keys Escape
  e2e_wait_for "SAVE ch"
  e2e_keys y
  e2e_wait_for "CONTINUE ed"
  e2e_keys n
  e2e_wait_for "Edit a NEW"
  e2e_keys n
  e2e_wait_exit 20
  e2e_expect_status 0
  e2e_expect_restored
}

e2e_resize() { e2e_tmux resize-window -t "$E2E_SESSION" -x "$1" -y "$2"; }

e2e_cpu_ticks() {
  local pid
  pid="$(e2e_pid)"
  [ -n "$pid" ] && [ -r "/proc/$pid/stat" ] || { echo 0; return; }
  # Fields after the parenthesised command name: utime is 14, stime 15.
  sed 's/^.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}'
}

e2e_signal() {
  local pid
  pid="$(e2e_pid)"
  [ -n "$pid" ] || e2e_fail "no program to signal"
  kill -s "$1" "$pid"
}

e2e_fail() {
  echo "e2e: FAIL: $*" >&2
  if [ -n "$E2E_TMUX_SOCKET" ] && [ -S "$E2E_TMUX_SOCKET" ]; then
    echo "---- screen ----" >&2
    e2e_screen >&2 2>/dev/null || true
    echo "----------------" >&2
  fi
  exit 1
}

e2e_pass() {
  echo "e2e: PASS: $*"
  exit 0
}

# e2e_eventually CHECK ARGS...: runs CHECK until it succeeds, 5 s at most,
# then fails with what it printed. The terminal may be captured between two
# pieces of one repaint, so no single capture is trusted.
e2e_eventually() {
  local deadline=$((SECONDS + 5)) why
  until why="$("$@")"; do
    [ "$SECONDS" -ge "$deadline" ] && e2e_fail "$why"
    sleep "$E2E_POLL"
  done
}

# e2e_cursor_at COL ROW: the terminal cursor stands on screen (COL, ROW).
e2e_cursor_at() {
  local at
  at="$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{cursor_x},#{cursor_y}')"
  [ "$at" = "$(($1 - 1)),$(($2 - 1))" ] || { echo "cursor at $at (0-based), expected screen column $1, row $2"; return 1; }
}

# e2e_status_row_clear: the status row is blank from column 2 to 50 (the
# maker's notice follows).
e2e_status_row_clear() {
  local row
  row="$(e2e_row 24)$(printf '%80s' '')"
  row="${row:1:49}"
  [ -z "${row// /}" ] || { echo "status row not cleared: '$row'"; return 1; }
}
