#!/usr/bin/env bash
# The real program with arguments: --version, --help and --check answer
# without a terminal, and in a terminal they leave its modes as they were;
# a wrong argument is status 2 with the usage; --check's exit statuses.
# Usage: bash command_line_test.sh path/to/ruduro
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"
cd "$E2E_DIR/work" || e2e_fail "no scratch folder"

# run ARGS...: runs the program with no terminal; sets status, out and err.
run() {
  "$E2E_BIN" "$@" </dev/null >"$E2E_DIR/out" 2>"$E2E_DIR/err"
  status=$?
  out=$(cat "$E2E_DIR/out")
  err=$(cat "$E2E_DIR/err")
}

e2e_step "--version and --help without a terminal"
run --version
[ "$status" = 0 ] && [ "$out" = "ruduro 1.4.0" ] && [ -z "$err" ] ||
  e2e_fail "--version: status $status, out '$out', err '$err'"
run --help
[ "$status" = 0 ] && [ -z "$err" ] || e2e_fail "--help: status $status, err '$err'"
grep -q "^Usage: ruduro" "$E2E_DIR/out" || e2e_fail "--help printed: $out"

e2e_step "a wrong argument"
run --check
[ "$status" = 2 ] && [ -z "$out" ] || e2e_fail "--check alone: status $status, out '$out'"
[ "$(head -1 "$E2E_DIR/err")" = "ruduro: --check needs at least one FILE" ] || e2e_fail "--check alone said: $err"
grep -q "^Usage: ruduro" "$E2E_DIR/err" || e2e_fail "--check alone: no usage: $err"

e2e_step "--check statuses"
printf '1 BEEP\r\n0 STOP\r\n' >GOOD.MAM
printf '1 BEEP\n\n1 BEPE\n' >bad.mam
printf '5\r\n' >VALUES.IMP
run --check GOOD.MAM VALUES.IMP
[ "$status" = 0 ] && [ -z "$out" ] || e2e_fail "valid files: status $status, out '$out'"
[ "$err" = "ruduro: 2 files checked, 0 files with errors, 0 lines with errors" ] || e2e_fail "valid files said: $err"
run --check GOOD.MAM bad.mam
[ "$status" = 1 ] && [ "$out" = "bad.mam:3:3: unknown command word 'BEPE'" ] ||
  e2e_fail "an invalid line: status $status, out '$out'"
run --check GONE.MAM bad.mam
[ "$status" = 2 ] && [ "$out" = "bad.mam:3:3: unknown command word 'BEPE'" ] ||
  e2e_fail "a missing file: status $status, out '$out'"
grep -q "^ruduro: GONE.MAM: cannot open: file not found$" "$E2E_DIR/err" || e2e_fail "a missing file said: $err"
run --check --kind macro VALUES.IMP
[ "$status" = 1 ] && [ "$out" = "VALUES.IMP:1:3: command word or '#' expected in column 3" ] ||
  e2e_fail "--kind macro: status $status, out '$out'"

# In a terminal: nothing of the screen or the tty modes changes.
for args in "--version" "--check GOOD.MAM bad.mam" "--bogus"; do
  e2e_step "in a terminal: $args"
  # shellcheck disable=SC2086
  e2e_start $args
  e2e_wait_exit
  e2e_expect_restored
  e2e_tmux kill-session -t "$E2E_SESSION"
done

e2e_pass "command line answers without a terminal and leaves a terminal as it was"
