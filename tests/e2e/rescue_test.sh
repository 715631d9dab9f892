#!/usr/bin/env bash
# No text lost when the terminal goes away: a hang-up in the editor, SIGTERM
# at the save question and a terminal that vanishes each leave the text of
# the open file in NAME.save, and say so once the terminal is back; SIGTERM
# while the print spooler keeps the program waiting ends it at once; Ctrl-C
# keeps its meaning and writes nothing.
# Usage: bash rescue_test.sh path/to/ruduro
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"

WORK="$E2E_DIR/work"
TEXT=$'1 BEEP\r\n0 STOP\r\n'  # compared with cmp: $(...) would drop the line end

# From start-up to the editor of a new Macro file NAME.MAM holding two lines.
open_new_macro() {
  e2e_start
  e2e_wait_for "Are you using a COLOR Monitor"
  e2e_keys y
  e2e_wait_for "Strike a key when ready"
  e2e_keys a
  e2e_wait_for "Press <SPA"
  e2e_keys Space
  e2e_wait_for "Enter edit file TYPE"
  e2e_keys M
  e2e_wait_for "Enter the Macro LEVEL"
  e2e_keys M
  e2e_wait_for "Enter NAME of desired File..."
  e2e_type "$1"
  e2e_keys Enter
  e2e_wait_for "Create File?"
  e2e_keys y
  e2e_wait_for "F1=Help"
  e2e_type "1 BEEP"
  e2e_keys Enter
  e2e_type "0 STOP"
  e2e_wait_for "0 STOP"
}

# The file holds exactly the two typed lines in the edit file's form.
expect_text_in() {
  [ -f "$WORK/$1" ] || e2e_fail "$1 was not written; the folder holds: $(ls -A "$WORK")"
  printf '%s' "$TEXT" >"$E2E_DIR/expected"
  cmp -s "$E2E_DIR/expected" "$WORK/$1" || e2e_fail "$1 holds: $(od -c "$WORK/$1" | head -5)"
}

e2e_step "hang-up in the editor"
open_new_macro ABC
e2e_signal HUP
e2e_wait_exit 10
e2e_expect_status 129
e2e_expect_restored
expect_text_in ABC.MAM.save
e2e_wait_for "the text of ABC.MAM is kept in ABC.MAM.save" 5
[ -e "$WORK/ABC.MAM" ] && e2e_fail "the rescue wrote the edit file itself"
e2e_tmux kill-session -t "$E2E_SESSION"

e2e_step "a second hang-up does not overwrite the first rescue"
printf 'first rescue\r\n' >"$WORK/ABC.MAM.save"
open_new_macro ABC
e2e_signal HUP
e2e_wait_exit 10
e2e_expect_status 129
[ "$(od -c "$WORK/ABC.MAM.save")" = "$(printf 'first rescue\r\n' | od -c)" ] || e2e_fail "ABC.MAM.save was overwritten"
expect_text_in ABC.MAM.save.1
e2e_wait_for "kept in ABC.MAM.save.1" 5
e2e_tmux kill-session -t "$E2E_SESSION"

e2e_step "SIGTERM at the save question"
open_new_macro DEF
e2e_keys Escape
e2e_wait_for "SAVE changes?"
e2e_signal TERM
e2e_wait_exit 10
e2e_expect_status 143
e2e_expect_restored
expect_text_in DEF.MAM.save
e2e_wait_for "the text of DEF.MAM is kept in DEF.MAM.save" 5
e2e_tmux kill-session -t "$E2E_SESSION"

e2e_step "the terminal goes away while editing"
open_new_macro GHI
pid="$(e2e_pid)"
e2e_tmux kill-server
deadline=$((SECONDS + 5))
while kill -0 "$pid" 2>/dev/null; do
  [ "$SECONDS" -ge "$deadline" ] && e2e_fail "still running 5 s after its terminal went away"
  sleep "$E2E_POLL"
done
expect_text_in GHI.MAM.save

# The same with SIGHUP blocked before the program starts: the end of input
# on the terminal alone counts as a hang-up. Needs python3 to block it.
if command -v python3 >/dev/null; then
  e2e_step "the terminal goes away while editing, SIGHUP blocked"
  cat >"$E2E_DIR/without-hangup-signal" <<PY
#!/usr/bin/env python3
import os, signal, sys
signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGHUP})
os.execv("$E2E_BIN", ["$E2E_BIN"] + sys.argv[1:])
PY
  chmod +x "$E2E_DIR/without-hangup-signal"
  real_bin="$E2E_BIN"
  E2E_BIN="$E2E_DIR/without-hangup-signal"
  open_new_macro MNO
  E2E_BIN="$real_bin"
  pid="$(e2e_pid)"
  grep -q "^SigBlk:.*[13579bdf]$" "/proc/$pid/status" || e2e_fail "SIGHUP is not blocked in the program"
  e2e_tmux kill-server
  deadline=$((SECONDS + 5))
  while kill -0 "$pid" 2>/dev/null; do
    [ "$SECONDS" -ge "$deadline" ] && e2e_fail "still running 5 s after its terminal went away"
    sleep "$E2E_POLL"
  done
  expect_text_in MNO.MAM.save
else
  e2e_step "skipped: the lost terminal without SIGHUP needs python3"
fi

e2e_step "SIGTERM while the print spooler takes its time"
# A stand-in spooler that accepts the job and then never finishes: the
# program waits for it, and SIGTERM must not wait with it.
mkdir -p "$E2E_DIR/bin"
printf '#!/bin/sh\necho "system default destination: stand-in"\necho "stand-in accepting requests since now"\n' \
  >"$E2E_DIR/bin/lpstat"
printf '#!/bin/sh\ncat >/dev/null\necho $$ >"%s/lp.pid"\nexec sleep 600\n' "$E2E_DIR" >"$E2E_DIR/bin/lp"
chmod +x "$E2E_DIR/bin/lpstat" "$E2E_DIR/bin/lp"
saved_path="$PATH"
export PATH="$E2E_DIR/bin:$PATH" RUDURO_PRINTER=lp
open_new_macro PRT
e2e_keys F9
e2e_wait_for "Printer READY?"
e2e_keys y
e2e_wait_for "Printing..." 5
deadline=$((SECONDS + 10))
until [ -s "$E2E_DIR/lp.pid" ]; do
  [ "$SECONDS" -ge "$deadline" ] && e2e_fail "the stand-in spooler never started"
  sleep "$E2E_POLL"
done
e2e_signal TERM
started=$SECONDS
e2e_wait_exit 10
[ $((SECONDS - started)) -le 3 ] || e2e_fail "SIGTERM took $((SECONDS - started)) s while the spooler waited"
e2e_expect_status 143
e2e_expect_restored
expect_text_in PRT.MAM.save
e2e_tmux kill-session -t "$E2E_SESSION"
kill "$(cat "$E2E_DIR/lp.pid")" 2>/dev/null || true
export PATH="$saved_path"
unset RUDURO_PRINTER

e2e_step "Ctrl-C in the editor writes nothing"
open_new_macro JKL
e2e_keys C-c
e2e_wait_exit 10
e2e_expect_status 255
e2e_expect_restored
ls "$WORK" | grep -q '^JKL' && e2e_fail "Ctrl-C left: $(ls "$WORK" | grep '^JKL')"

e2e_pass "hang-up, SIGTERM and a vanished terminal keep the text; Ctrl-C does not"
