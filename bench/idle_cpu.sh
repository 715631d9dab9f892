#!/usr/bin/env bash
# Processor time the program uses while it waits for the user: 10 s at the
# colour question (a key poll loop), 10 s at the flashing SPACE prompt (typed
# out and blanked on a timer), 10 s in the editor (its key loop). Figures are
# the program's own utime + stime from /proc, as a percentage of one core.
# Usage: bash bench/idle_cpu.sh path/to/ruduro [seconds]
set -u
source "$(dirname "$0")/../tests/e2e/lib.sh"
e2e_setup "${1:-}"
SECS="${2:-10}"
HZ="$(getconf CLK_TCK)"

# Prints the share of a core used over SECS seconds of idling.
measure() {
  local label="$1" before after
  before="$(e2e_cpu_ticks)"
  sleep "$SECS"
  after="$(e2e_cpu_ticks)"
  awk -v l="$label" -v t="$((after - before))" -v hz="$HZ" -v s="$SECS" \
    'BEGIN { printf "%-28s %4d ticks in %d s = %.2f %% of a core\n", l, t, s, 100 * t / hz / s }'
}

e2e_start
e2e_wait_for "Are you using a COLOR Monitor..(Y/N)?"
measure "colour question"

e2e_keys y
e2e_wait_for "Strike a key when ready"
e2e_keys a
e2e_wait_for "Press <SPA"
measure "flashing SPACE prompt"

e2e_keys Space
e2e_wait_for "Enter edit file TYPE"
e2e_keys M
e2e_wait_for "Enter the Macro LEVEL"
e2e_keys M
e2e_wait_for "Enter NAME of desired File..."
e2e_type "IDLE"
e2e_keys Enter
e2e_wait_for "Create File?"
e2e_keys Y
e2e_wait_for "F1=Help"
e2e_wait_for "IDLE.MAM"
measure "editor key loop"

e2e_keys C-c
e2e_wait_exit 10
e2e_expect_status 255
e2e_expect_restored
