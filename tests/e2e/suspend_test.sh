#!/usr/bin/env bash
# A stop signal from a job-control shell gives the terminal back (alternate
# screen left, cursor shown, tty modes as before); after fg the program
# takes it again, paints its whole screen and reads keys as before.
# Usage: bash suspend_test.sh path/to/ruduro
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"

COLOR_QUESTION="Are you using a COLOR Monitor..(Y/N)?"

# Stops need a job-control shell: an interactive bash in the pane runs the
# program as a job (the harness's own wrapper runs it without one).
pane_flag() { e2e_tmux display-message -p -t "$E2E_SESSION" "#{$1}"; }

wait_flag() {
  local flag="$1" want="$2" deadline=$((SECONDS + 10))
  until [ "$(pane_flag "$flag")" = "$want" ]; do
    [ "$SECONDS" -ge "$deadline" ] && e2e_fail "$flag never became $want"
    sleep "$E2E_POLL"
  done
}

# The pid of a child process of $1, from /proc (field 4 of stat is the parent).
child_of() {
  local stat line fields
  for stat in /proc/[0-9]*/stat; do
    read -r line 2>/dev/null <"$stat" || continue
    read -r -a fields <<<"${line##*) }"
    if [ "${fields[1]}" = "$1" ]; then
      basename "$(dirname "$stat")"
      return
    fi
  done
}

shell() { e2e_tmux send-keys -t "$E2E_SESSION" -l -- "$1" && e2e_keys Enter; }

e2e_tmux new-session -d -s "$E2E_SESSION" -x 80 -y 25 -c "$E2E_DIR/work" \
  "env -i PATH=$PATH HOME=$E2E_DIR TERM=xterm-256color LC_ALL=C.UTF-8 bash --norc --noprofile -i" ||
  e2e_fail "could not start tmux"
e2e_tmux set-option -t "$E2E_SESSION" status off >/dev/null
shell "PS1='E2E-SHELL> '; stty -g > '$E2E_DIR/stty.before'; clear"
e2e_wait_for "E2E-SHELL>"
shell "$(printf '%q' "$E2E_BIN")"

e2e_step "stopped at the colour question"
e2e_wait_for "$COLOR_QUESTION"
wait_flag alternate_on 1
shell_pid="$(pane_flag pane_pid)"
program_pid="$(child_of "$shell_pid")"
[ -n "$program_pid" ] || e2e_fail "no program under the shell"
kill -s TSTP "$program_pid"
e2e_wait_for "Stopped"
wait_flag alternate_on 0
wait_flag cursor_flag 1
shell "stty -g > '$E2E_DIR/stty.stopped'; echo E2E-SAVED"
e2e_wait_for "E2E-SAVED"
cmp -s "$E2E_DIR/stty.before" "$E2E_DIR/stty.stopped" || e2e_fail "tty modes not given back while stopped"

e2e_step "continued with fg"
shell "fg"
wait_flag alternate_on 1
e2e_wait_for "$COLOR_QUESTION"
[ "$(e2e_row 12 | cut -c20-56)" = "$COLOR_QUESTION" ] || e2e_fail "colour question not back at column 20, row 12"
e2e_keys y
e2e_wait_for "Strike a key when ready"
kill -s TERM "$program_pid"
wait_flag alternate_on 0
wait_flag cursor_flag 1
shell "status=\$?; stty -g > '$E2E_DIR/stty.after'; echo \"E2E-STATUS=\$status\""
e2e_wait_for "E2E-STATUS=143"
cmp -s "$E2E_DIR/stty.before" "$E2E_DIR/stty.after" || e2e_fail "tty modes differ after the run"

e2e_pass "stop and continue"
