#!/usr/bin/env bash
# Editing a Macro file in the real terminal: arrows, typing, the line keys
# (copy from and to, delete, restore once, insert), append at the end, a
# listing printed to a file with F9, the three help levels with F1, then the
# check and the save, compared byte for byte.
# Usage: bash editing_test.sh path/to/ruduro
set -u
export LC_ALL=C.UTF-8 # ${var:i:n} below counts characters, not bytes
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"

WORK="$E2E_DIR/work"
PRINTER="$E2E_DIR/printer.out"
export RUDURO_PRINTER="$PRINTER" # a file printer, opened when the program starts
MARK="►"                         # the glyph of the new-line mark, character 16

printf '1 BEEP first\r\n2 WAIT second\r\n3 NULL third\r\n0 STOP last\r\n' >"$WORK/ED.MAM"
cp "$WORK/ED.MAM" "$E2E_DIR/ED.original"

# The edit window's 20 rows, columns 1 to 76, trailing blanks removed, one per line.
window_text() {
  local row
  e2e_screen | sed -n 3,22p | while IFS= read -r row; do
    row="${row:1:76}"
    printf '%s\n' "${row%"${row##*[! ]}"}"
  done
}

# window_is LINE...: the window shows these lines from row 1 and blank rows
# below them.
window_is() {
  local want got
  want="$(printf '%s\n' "$@"; for _ in $(seq $(($# + 1)) 20); do echo; done)"
  got="$(window_text)"
  [ "$got" = "$want" ] || { printf 'the window shows:\n%s\nexpected:\n%s\n' "$got" "$want"; return 1; }
}

# e2e_cursor_at COL ROW: the terminal's cursor stands on that screen cell.

# The nine characters of the label on row 23, columns 36 to 44.
help_label() {
  local row
  row="$(e2e_row 23)"
  printf '%s' "${row:35:9}"
}

help_label_is() {
  [ "$(help_label)" = "$1" ] || { echo "row 23 shows '$(help_label)', expected '$1'"; return 1; }
}


e2e_start
e2e_wait_for "Are you using a COLOR Monitor"
e2e_keys y a Space M M # typed ahead: title, procedures, kind and level read them
e2e_wait_for "Enter NAME of desired File..."
e2e_type ED
e2e_keys Enter
e2e_eventually window_is "1 BEEP first" "2 WAIT second" "3 NULL third" "0 STOP last"
e2e_eventually e2e_cursor_at 2 3

e2e_step "typing over characters"
e2e_keys Right Right
e2e_type DOWN
e2e_eventually window_is "1 DOWN first" "2 WAIT second" "3 NULL third" "0 STOP last"
e2e_eventually e2e_cursor_at 8 3

e2e_step "copy a line from one place to another"
e2e_keys Down F5 Down F6
e2e_eventually window_is "1 DOWN first" "2 WAIT second" "2 WAIT second" "3 NULL third" "0 STOP last"
e2e_eventually e2e_cursor_at 8 5 # on the copy, column kept
e2e_keys F2       # first F2 of the run: column 1
e2e_type 5
e2e_eventually window_is "1 DOWN first" "2 WAIT second" "5 WAIT second" "3 NULL third" "0 STOP last"

e2e_step "delete a line and restore it, once"
e2e_keys Down F8
e2e_eventually window_is "1 DOWN first" "2 WAIT second" "5 WAIT second" "0 STOP last"
e2e_eventually e2e_cursor_at 3 6 # the next line took its place
e2e_keys Up F10
e2e_eventually window_is "1 DOWN first" "2 WAIT second" "3 NULL third" "5 WAIT second" "0 STOP last"
e2e_eventually e2e_cursor_at 3 5 # the restored line is current, above the line the cursor was on
e2e_keys F10
e2e_wait_for "No line to RESTORE!"
e2e_keys x # read by the message; not typed
e2e_wait_gone "No line to RESTORE!"
e2e_eventually e2e_status_row_clear
e2e_eventually window_is "1 DOWN first" "2 WAIT second" "3 NULL third" "5 WAIT second" "0 STOP last"
e2e_eventually e2e_cursor_at 3 5

e2e_step "insert a line"
e2e_keys Left F7
e2e_eventually window_is "1 DOWN first" "2 WAIT second" "$MARK" "3 NULL third" "5 WAIT second" "0 STOP last"
e2e_eventually e2e_cursor_at 2 5

e2e_step "print the listing to a file"
e2e_keys F9
e2e_wait_for "Printer READY?"
e2e_keys y
deadline=$((SECONDS + 10))
until grep -q "End of listing" "$PRINTER" 2>/dev/null; do
  [ "$SECONDS" -ge "$deadline" ] && e2e_fail "no listing printed; the printer file holds: $(od -c "$PRINTER" 2>&1 | head)"
  sleep "$E2E_POLL"
done
{
  printf '\r\n'
  printf 'Ru-Duro listing of %-12s\r\n' ED.MAM
  printf '\r\n'
  printf '%-76s\r\n' "1 DOWN first" "2 WAIT second"
  printf '\x10%75s\r\n' ''
  printf '%-76s\r\n' "3 NULL third" "5 WAIT second" "0 STOP last"
  printf '\r\n'
  printf 'End of listing...\r\n'
} >"$E2E_DIR/listing.expected"
cmp -s "$E2E_DIR/listing.expected" "$PRINTER" || e2e_fail "the listing reads: $(od -c "$PRINTER")"
e2e_wait_gone "Printing..."
e2e_eventually e2e_status_row_clear
e2e_eventually window_is "1 DOWN first" "2 WAIT second" "$MARK" "3 NULL third" "5 WAIT second" "0 STOP last"
e2e_eventually e2e_cursor_at 2 5

e2e_step "type over the inserted line; append a line at the end"
e2e_type "7 NULL inserted"
e2e_keys F4 Enter
e2e_type "9 BEEP appended"
e2e_eventually window_is "1 DOWN first" "2 WAIT second" "7 NULL inserted" "3 NULL third" "5 WAIT second" "0 STOP last" \
  "9 BEEP appended"
e2e_eventually e2e_cursor_at 17 9

e2e_step "three help levels and back"
before="$(window_text)"
e2e_keys F1
e2e_wait_for "CURSOR  FUNCTIONS"
e2e_eventually help_label_is " F1=More "
e2e_keys F1
e2e_wait_for "FILE SYNTAX:"
e2e_eventually help_label_is " F1=More "
e2e_keys F1
e2e_wait_for "DeZav AUTOMATIC COMMANDS"
e2e_eventually help_label_is " Any Key "
e2e_keys x # closes the help; not typed
e2e_wait_gone "DeZav AUTOMATIC COMMANDS"
e2e_eventually window_is "1 DOWN first" "2 WAIT second" "7 NULL inserted" "3 NULL third" "5 WAIT second" "0 STOP last" \
  "9 BEEP appended"
[ "$(window_text)" = "$before" ] || e2e_fail "the window differs after the help: $(window_text)"
e2e_eventually help_label_is " F1=Help "
e2e_eventually e2e_cursor_at 17 9

e2e_step "check and save"
e2e_save_and_leave
printf '%s\r\n' "1 DOWN first" "2 WAIT second" "7 NULL inserted" "3 NULL third" "5 WAIT second" "0 STOP last" \
  "9 BEEP appended" >"$E2E_DIR/ED.expected"
cmp -s "$E2E_DIR/ED.expected" "$WORK/ED.MAM" || e2e_fail "ED.MAM holds: $(od -c "$WORK/ED.MAM")"
cmp -s "$E2E_DIR/ED.original" "$WORK/ED.BAK" || e2e_fail "ED.BAK holds: $(od -c "$WORK/ED.BAK")"
cmp -s "$E2E_DIR/listing.expected" "$PRINTER" || e2e_fail "the printer got more: $(od -c "$PRINTER")"

e2e_pass "arrows, typing, line keys, append, listing, help levels and the saved bytes"
