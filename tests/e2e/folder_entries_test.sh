#!/usr/bin/env bash
# Folder entries that are not plain files, through the real program: a
# directory, a pipe, a socket, a device and a link loop are each reported as
# unreadable at the name entry (never offered for creation, never waited
# on); a dangling link is missing; a save through a symbolic link writes its
# target and keeps the link, a save of a hard-linked file is seen by every
# name, each with NAME.BAK beside the typed name; a NAME.BAK that is a
# directory fails the save and nothing is deleted. As the unprivileged user
# nobody, a file that user may not read is reported too. --check never
# blocks on any of them and says why each was not read.
# Usage: bash folder_entries_test.sh path/to/ruduro
set -u
export LC_ALL=C.UTF-8 # ${var:i:n} below counts characters, not bytes
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"

WORK="$E2E_DIR/work"
UNREADABLE="SORRY!...Can NOT READ..Error 005..Press Key."

# Fixtures, all Import files.
printf '1 one\r\n' >"$WORK/TARGET.TXT"
ln -s TARGET.TXT "$WORK/LINK.IMP"
printf '1 two\r\n' >"$WORK/HARD.IMP"
ln "$WORK/HARD.IMP" "$WORK/HARD2.TXT"
printf '1 three\r\n' >"$WORK/KEEP.IMP"
mkdir "$WORK/KEEP.BAK"
mkdir "$WORK/DIR.IMP"
mkfifo "$WORK/PIPE.IMP"
python3 -c 'import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$WORK/SOCK.IMP" ||
  e2e_fail "could not make a socket"
mknod "$WORK/DEV.IMP" c 1 3 2>/dev/null || ln -s /dev/null "$WORK/DEV.IMP"
ln -s LOOP.IMP "$WORK/LOOP2.IMP"
ln -s LOOP2.IMP "$WORK/LOOP.IMP"
ln -s NOWHERE "$WORK/DANGLE.IMP"

start_import_entry() {
  e2e_start
  e2e_wait_for "Are you using a COLOR Monitor"
  e2e_keys y
  e2e_wait_for "Strike a key when ready"
  e2e_keys a
  e2e_wait_for "Press <SPA"
  e2e_keys Space
  e2e_wait_for "Enter edit file TYPE"
  e2e_keys I
  e2e_wait_for "Enter NAME of desired File..."
}

# The message's cells of the status row (columns 4 to 48) are blank; on
# this screen the row is also the name box's lower edge.
message_cleared() {
  local row
  row="$(e2e_row 24)$(printf '%80s' '')"
  row="${row:3:45}"
  [ -z "${row// /}" ] || { echo "status row not cleared: '$row'"; return 1; }
}

# NAME is reported unreadable; KEY (a tmux key name) dismisses the message,
# the status row clears and the entry asks again.
expect_unreadable() {
  e2e_type "$1"
  e2e_keys Enter
  e2e_wait_for "$UNREADABLE"
  e2e_screen | grep -q "Create File" && e2e_fail "$1 was offered for creation"
  e2e_keys "$2"
  e2e_wait_gone "$UNREADABLE"
  e2e_eventually message_cleared
}

# Opens NAME for editing, overwrites its first character with DIGIT, saves.
edit_and_save() {
  e2e_type "$1"
  e2e_keys Enter
  e2e_wait_for "F1=Help"
  e2e_type "$2"
  e2e_keys Escape
  e2e_wait_for "SAVE changes?"
  e2e_keys y
}

e2e_step "unreadable names, a dangling link, then saves through links"
start_import_entry
expect_unreadable DIR Up # an extended key is consumed whole
expect_unreadable PIPE x
expect_unreadable SOCK x
expect_unreadable DEV x
expect_unreadable LOOP x
e2e_type DANGLE
e2e_keys Enter
e2e_wait_for "Create File?"
e2e_keys n
e2e_wait_gone "Create File?"
[ -L "$WORK/DANGLE.IMP" ] || e2e_fail "the dangling link was touched"

edit_and_save LINK 2
e2e_wait_for "CONTINUE editing"
e2e_keys n
e2e_wait_for "Edit a NEW file?"
e2e_keys y
e2e_wait_for "Enter edit file TYPE"
e2e_keys I
e2e_wait_for "Enter NAME of desired File..."
edit_and_save HARD 3
e2e_wait_for "CONTINUE editing"
e2e_keys n
e2e_wait_for "Edit a NEW file?"
e2e_keys y
e2e_wait_for "Enter edit file TYPE"
e2e_keys I
e2e_wait_for "Enter NAME of desired File..."
edit_and_save KEEP 4
e2e_wait_for "SAVE FAILED..Error 005"
e2e_keys x
e2e_wait_for "CONTINUE editing"
e2e_keys n
e2e_wait_for "Edit a NEW file?"
e2e_keys n
e2e_wait_exit 10
e2e_expect_status 0
e2e_expect_restored

[ -L "$WORK/LINK.IMP" ] || e2e_fail "LINK.IMP is no longer a link"
[ "$(cat "$WORK/TARGET.TXT")" = $'2 one\r' ] || e2e_fail "the link's target holds: $(od -c "$WORK/TARGET.TXT")"
[ "$(cat "$WORK/LINK.BAK")" = $'1 one\r' ] || e2e_fail "LINK.BAK holds: $(od -c "$WORK/LINK.BAK" 2>&1)"
[ "$WORK/HARD.IMP" -ef "$WORK/HARD2.TXT" ] || e2e_fail "the hard link was split"
[ "$(cat "$WORK/HARD2.TXT")" = $'3 two\r' ] || e2e_fail "the other name holds: $(od -c "$WORK/HARD2.TXT")"
[ "$(cat "$WORK/HARD.BAK")" = $'1 two\r' ] || e2e_fail "HARD.BAK holds: $(od -c "$WORK/HARD.BAK" 2>&1)"
[ -d "$WORK/KEEP.BAK" ] || e2e_fail "the folder KEEP.BAK was removed"
[ "$(cat "$WORK/KEEP.IMP")" = $'1 three\r' ] || e2e_fail "KEEP.IMP changed after a failed save"
leftovers="$(ls -A "$WORK" | grep -e '\.ruduro-' || true)"
[ -z "$leftovers" ] || e2e_fail "temporary files left: $leftovers"
e2e_tmux kill-session -t "$E2E_SESSION"

e2e_step "--check reads none of them and says why"
check_out="$(cd "$WORK" && timeout 10 "$E2E_BIN" --check DIR.IMP PIPE.IMP SOCK.IMP DEV.IMP LOOP.IMP KEEP.IMP 2>&1)"
check_status=$?
[ "$check_status" -ne 124 ] || e2e_fail "--check blocked"
for expected in "DIR.IMP: cannot open: not a regular file: a directory" \
  "PIPE.IMP: cannot open: not a regular file: a pipe" \
  "SOCK.IMP: cannot open: not a regular file: a socket" \
  "DEV.IMP: cannot open: not a regular file: a device" \
  "LOOP.IMP: cannot open: not a regular file: a link loop" \
  "1 file checked, 0 files with errors, 0 lines with errors, 5 files not read"; do
  grep -qF -- "$expected" <<<"$check_out" || e2e_fail "--check did not say '$expected': $check_out"
done

# The unreadable file needs another user than root, who reads everything.
if [ "$(id -u)" -ne 0 ]; then
  e2e_pass "entries reported and links kept; the unreadable file skipped: not root, so no other user"
fi
if ! setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
  e2e_pass "entries reported and links kept; the unreadable file skipped: setpriv cannot switch to nobody"
fi

e2e_step "a file nobody may not read, as nobody"
printf '1 secret\r\n' >"$WORK/NOPE.IMP"
chmod 600 "$WORK/NOPE.IMP"
chmod 755 "$E2E_DIR"
chmod 777 "$WORK"
real_bin="$E2E_BIN"
cat >"$E2E_DIR/as-nobody" <<SH
#!/usr/bin/env bash
exec setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$real_bin" "\$@"
SH
chmod 755 "$E2E_DIR/as-nobody"
E2E_BIN="$E2E_DIR/as-nobody"
start_import_entry
expect_unreadable NOPE x
e2e_keys Escape
e2e_wait_for "Edit a NEW file?"
e2e_keys n
e2e_wait_exit 10
e2e_expect_status 0
[ "$(cat "$WORK/NOPE.IMP")" = $'1 secret\r' ] || e2e_fail "NOPE.IMP changed"
[ "$(ls -A "$WORK" | grep -c '^NOPE')" = 1 ] || e2e_fail "something was made beside NOPE.IMP: $(ls -A "$WORK")"
check_out="$(cd "$WORK" && timeout 10 "$E2E_BIN" --check NOPE.IMP 2>&1)"
grep -qF "NOPE.IMP: cannot open: permission denied" <<<"$check_out" || e2e_fail "--check as nobody: $check_out"
E2E_BIN="$real_bin"

e2e_pass "entries reported, links kept, backups beside the typed name, nothing waited on"
