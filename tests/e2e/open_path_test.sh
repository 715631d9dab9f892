#!/usr/bin/env bash
# A file named on the command line: `ruduro --mono sub/NEW.IMP` skips the
# colour question, works in sub/ and reaches the create question for
# NEW.IMP there; the file is saved in sub/. `ruduro SUB/OLD.MAM` asks the
# colour question and opens the editor on the file's first line; the next
# cycle lists the files of SUB/. Without a terminal a usable PATH gets as
# far as the terminal check and a refused one ends first, with status 2; in
# a terminal a refusal leaves it as it was.
# Usage: bash open_path_test.sh path/to/ruduro
set -u
export LC_ALL=C.UTF-8 # ${var:i:n} below counts characters, not bytes
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"

WORK="$E2E_DIR/work"
COLOR_QUESTION="Are you using a COLOR Monitor..(Y/N)?"
mkdir "$WORK/sub" "$WORK/SUB"
printf '1 BEEP first line\r\n0 STOP\r\n' >"$WORK/SUB/OLD.MAM"
printf '5\r\n' >"$WORK/SUB/OTHER.IMP"

# title_name_is NAME: row 1 shows NAME as the file's name (12 characters).
title_name_is() {
  local row
  row="$(e2e_row 1)$(printf '%80s' '')" # the capture drops trailing blanks
  [ "${row:49:27}" = "Edit Filename= $1" ] || { echo "row 1 reads '${row:49:27}', expected 'Edit Filename= $1'"; return 1; }
}

# window_row_is R TEXT: edit-window row R holds TEXT, trailing blanks removed.
window_row_is() {
  local row
  row="$(e2e_row $(($1 + 2)))"
  row="${row:1:76}"
  row="${row%"${row##*[! ]}"}"
  [ "$row" = "$2" ] || { echo "window row $1 reads '$row', expected '$2'"; return 1; }
}

cd "$WORK" || e2e_fail "no scratch folder"

e2e_step "without a terminal: a usable PATH reaches the terminal check, a refused one is status 2"
"$E2E_BIN" --mono sub/NEW.IMP </dev/null >"$E2E_DIR/out" 2>"$E2E_DIR/err"
status=$?
[ "$status" = 1 ] && grep -q "must be a terminal" "$E2E_DIR/err" ||
  e2e_fail "usable PATH: status $status, err: $(cat "$E2E_DIR/err")"
"$E2E_BIN" sub/NEW.TXT </dev/null >"$E2E_DIR/out" 2>"$E2E_DIR/err"
status=$?
[ "$status" = 2 ] && [ ! -s "$E2E_DIR/out" ] &&
  [ "$(cat "$E2E_DIR/err")" = "ruduro: sub/NEW.TXT: extension '.TXT' is of no kind (.MAM .MAG .MAQ .MAT .MAS .IMP .PZL)" ] ||
  e2e_fail "refused PATH: status $status, err: $(cat "$E2E_DIR/err")"

e2e_step "in a terminal, a refused PATH leaves it as it was"
e2e_start gone/NEW.IMP
e2e_wait_exit
e2e_expect_status 2
e2e_expect_restored
e2e_wait_for "ruduro: gone/NEW.IMP: folder 'gone' does not exist"
e2e_tmux kill-session -t "$E2E_SESSION"

e2e_step "--mono sub/NEW.IMP: no colour question, the create question for NEW.IMP in sub/"
e2e_start --mono sub/NEW.IMP
e2e_wait_for "PRESS Key.." # the monitor test of a monochrome answer
e2e_screen | grep -qF "$COLOR_QUESTION" && e2e_fail "the colour question was shown"
e2e_keys a a Space # monitor test, title, procedures
e2e_wait_for "Create File?.(Y/N)"
e2e_eventually title_name_is "NEW.IMP     "
e2e_screen | grep -qF "Enter edit file TYPE" && e2e_fail "the kind prompt was shown"
e2e_keys y
e2e_wait_for " F1=Help "
e2e_eventually window_row_is 1 "►"
e2e_type 5
e2e_eventually window_row_is 1 "5"
e2e_save_and_leave
[ "$(od -An -c "$WORK/sub/NEW.IMP" | tr -s ' ')" = " 5 \r \n" ] || e2e_fail "sub/NEW.IMP holds: $(od -c "$WORK/sub/NEW.IMP" 2>&1)"
[ "$(ls "$WORK" | tr '\n' ' ')" = "SUB sub " ] || e2e_fail "the start folder holds: $(ls -A "$WORK")"
e2e_tmux kill-session -t "$E2E_SESSION"

e2e_step "SUB/OLD.MAM: the colour question, then the editor on the file's first line"
e2e_start SUB/OLD.MAM
e2e_wait_for "$COLOR_QUESTION"
e2e_keys y a Space
e2e_wait_for "1 BEEP first line"
e2e_eventually title_name_is "OLD.MAM     "
e2e_eventually window_row_is 2 "0 STOP"
e2e_eventually e2e_cursor_at 2 3
e2e_keys Escape
e2e_wait_for "SAVE ch"
e2e_keys n n
e2e_wait_for "Edit a NEW"
e2e_step "the next cycle is the usual one, in SUB/"
e2e_keys y
e2e_wait_for "Enter edit file TYPE"
e2e_keys I
e2e_wait_for "Enter NAME of desired File..."
e2e_wait_for "OTHER.IMP"
e2e_keys Escape
e2e_wait_for "Edit a NEW"
e2e_keys n
e2e_wait_exit 20
e2e_expect_status 0
e2e_expect_restored
[ "$(ls "$WORK/SUB" | tr '\n' ' ')" = "OLD.MAM OTHER.IMP " ] || e2e_fail "SUB holds: $(ls -A "$WORK/SUB")"

e2e_pass "a PATH opens its file in its folder; --mono answers the colour question; refusals end first"
