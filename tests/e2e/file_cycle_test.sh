#!/usr/bin/env bash
# The file cycle in one run of three edit cycles: a created file left at once
# fails the check and the editor comes back on its line; a loaded file of 100
# lines with an error on line 45 comes back with that line on window row 5;
# a loaded valid file, changed and saved, is written in the file's form with
# the previous version as NAME.BAK. The run then ends with status 0.
# Usage: bash file_cycle_test.sh path/to/ruduro
set -u
export LC_ALL=C.UTF-8 # ${var:i:n} below counts characters, not bytes
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"

WORK="$E2E_DIR/work"
CHECK_PROMPT="Press Key...<ESCape>=Exit, Other=Show Error."
WARNING="WARNING! The Syntax Check has Found an Error."

# Fixtures. BIG.MAM: 100 valid lines, each with its own comment, but line 45
# reads BEPE. GOOD.MAM: valid, with an empty record after a MESSAGE line
# (kept), trailing blanks (trimmed on saving) and a stray empty record
# (dropped). GOOD.BAK is a stale backup that the save must replace.
big_line() {
  local word=BEEP
  [ "$1" = 45 ] && word=BEPE
  printf '%d %s line %03d of the big file' $(($1 % 10)) "$word" "$1"
}
for n in $(seq 1 100); do printf '%s\r\n' "$(big_line "$n")"; done >"$WORK/BIG.MAM"
printf '1 MESSAGE greeting follows\r\n\r\n1 BEEP ring   \r\n\r\n2 WAIT pause\r\n0 STOP end\r\n' >"$WORK/GOOD.MAM"
printf '1 MESSAGE greeting follows\r\n\r\n7 BEEP ring\r\n2 WAIT pause\r\n0 STOP end\r\n' >"$E2E_DIR/GOOD.expected"
cp "$WORK/GOOD.MAM" "$E2E_DIR/GOOD.original"
printf 'a stale backup\r\n' >"$WORK/GOOD.BAK"

# window_line R: the 76 columns of edit-window row R, trailing blanks removed.
window_line() {
  local row
  row="$(e2e_row $(($1 + 2)))"
  row="${row:1:76}"
  printf '%s' "${row%"${row##*[! ]}"}"
}

window_row_is() {
  [ "$(window_line "$1")" = "$2" ] || { echo "window row $1 reads '$(window_line "$1")', expected '$2'"; return 1; }
}

# e2e_cursor_at COL ROW: the terminal's cursor stands on that screen cell.


# title_name_is NAME: row 1 shows NAME as the file's name (12 characters).
title_name_is() {
  local row
  row="$(e2e_row 1)$(printf '%80s' '')" # the capture drops trailing blanks
  [ "${row:49:27}" = "Edit Filename= $1" ] || { echo "row 1 reads '${row:49:27}', expected 'Edit Filename= $1'"; return 1; }
}

# The window shows the big file's lines FIRST.. on rows 1 to 20; line FIXED
# is shown with BEEP in place of BEPE.
big_window_is() {
  local first="$1" fixed="${2:-0}" r n want
  for r in $(seq 1 20); do
    n=$((first + r - 1))
    want="$(big_line "$n")"
    [ "$n" = "$fixed" ] && want="${want/BEPE/BEEP}"
    window_row_is "$r" "$want" || return 1
  done
}

# From the end of one cycle (or start-up) to the name entry of a Macro file.
e2e_start
e2e_wait_for "Are you using a COLOR Monitor"
e2e_keys y a Space M M # typed ahead: title, procedures, kind and level read them
e2e_wait_for "Enter NAME of desired File..."

e2e_step "a created file left at once fails the check on its only line"
e2e_type NEWONE
e2e_keys Enter
e2e_wait_for "Create File?.(Y/N)"
e2e_keys y
e2e_wait_for " F1=Help "
e2e_eventually title_name_is "NEWONE.MAM  "
e2e_eventually window_row_is 1 "►"
e2e_keys Escape
e2e_wait_for "$WARNING"
e2e_wait_for "$CHECK_PROMPT" 15
e2e_keys x # any key but ESC: back to the bad line; x is not typed
e2e_wait_gone "Press Key..."
e2e_eventually e2e_status_row_clear
e2e_eventually title_name_is "NEWONE.MAM  "
e2e_wait_for " F1=Help "
e2e_eventually window_row_is 1 "►"
e2e_eventually e2e_cursor_at 2 3
e2e_type "1 BEEP" # over the mark: the editor is on line 1, column 1
e2e_wait_for "1 BEEP"
e2e_eventually window_row_is 1 "1 BEEP"
e2e_keys Escape # now valid: straight to the save question
e2e_wait_for "SAVE ch"
e2e_keys n n # the second N waits for the continue question
e2e_wait_for "Edit a NEW"
[ -e "$WORK/NEWONE.MAM" ] && e2e_fail "a created file that was not saved is on disk"
e2e_keys y M M
e2e_wait_for "Enter NAME of desired File..."

e2e_step "an error on line 45 of 100 shows lines 41 to 60, the bad line on row 5"
e2e_type BIG
e2e_keys Enter
e2e_wait_for "line 001 of the big file"
e2e_eventually big_window_is 1
e2e_keys Escape
e2e_wait_for "$WARNING"
e2e_eventually big_window_is 41 # realigned before the warning
e2e_keys Space # waits through the warning, then answers the prompt at once
e2e_type "5 BEEP" # over the line's first six characters, '5 BEPE'
e2e_wait_for "5 BEEP line 045"
e2e_eventually big_window_is 41 45
e2e_eventually e2e_status_row_clear
e2e_eventually e2e_cursor_at 8 7
e2e_keys Escape
e2e_wait_for "SAVE ch"
e2e_keys n n # the second N waits for the continue question
e2e_wait_for "Edit a NEW"
cmp -s "$WORK/BIG.MAM" <(for n in $(seq 1 100); do printf '%s\r\n' "$(big_line "$n")"; done) ||
  e2e_fail "BIG.MAM changed without a save"
[ -e "$WORK/BIG.BAK" ] && e2e_fail "BIG.BAK made without a save"
e2e_keys y M M
e2e_wait_for "Enter NAME of desired File..."

e2e_step "saving a changed valid file keeps the previous one as NAME.BAK"
e2e_type GOOD
e2e_keys Enter
e2e_wait_for "1 MESSAGE greeting follows"
e2e_eventually title_name_is "GOOD.MAM    "
e2e_eventually window_row_is 2 ""
e2e_eventually window_row_is 3 "1 BEEP ring"
e2e_eventually window_row_is 4 "2 WAIT pause"
e2e_eventually window_row_is 5 "0 STOP end"
e2e_eventually window_row_is 6 "" # the stray empty record was dropped
e2e_keys Down Down
e2e_type 7
e2e_wait_for "7 BEEP ring"
e2e_keys Escape
e2e_wait_for "SAVE ch"
e2e_keys y
e2e_wait_for "CONTINUE ed"
cmp -s "$E2E_DIR/GOOD.expected" "$WORK/GOOD.MAM" || e2e_fail "GOOD.MAM holds: $(od -c "$WORK/GOOD.MAM")"
cmp -s "$E2E_DIR/GOOD.original" "$WORK/GOOD.BAK" || e2e_fail "GOOD.BAK holds: $(od -c "$WORK/GOOD.BAK")"
e2e_keys n
e2e_wait_for "Edit a NEW"
e2e_eventually title_name_is "Undefined   "
e2e_keys n
e2e_wait_exit 20
e2e_expect_status 0
e2e_expect_restored
[ "$(ls "$WORK" | sort | tr '\n' ' ')" = "BIG.MAM GOOD.BAK GOOD.MAM " ] ||
  e2e_fail "the folder holds: $(ls -A "$WORK")"

e2e_pass "created file back on its line, line 45 of 100 on row 5, save with backup"
