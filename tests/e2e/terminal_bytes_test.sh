#!/usr/bin/env bash
# What reaches the terminal, read from the bytes the program writes to a
# pseudo-terminal as it writes them: "Saving Changes...One moment please."
# is on the terminal before the save ends and the CONTINUE question comes;
# and SIGTERM ends the program at once while it waits in a write to a
# terminal that nobody reads any more, with the text kept and the terminal's
# modes given back. The recorder is tests/e2e/pty_recorder.py.
# Usage: bash terminal_bytes_test.sh path/to/ruduro
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"

command -v python3 >/dev/null || e2e_fail "python3 is needed to record the terminal (scripts/setup.sh installs it)"
RECORDER="$(dirname "$0")/pty_recorder.py"

e2e_step "the save's message reaches the terminal before the CONTINUE question"
mkdir -p "$E2E_DIR/save"
python3 "$RECORDER" saving-shown-first "$E2E_BIN" "$E2E_DIR/save" || e2e_fail "saving-shown-first"

e2e_step "SIGTERM while the program waits in a write to a terminal nobody reads"
mkdir -p "$E2E_DIR/slow"
python3 "$RECORDER" sigterm-while-writing "$E2E_BIN" "$E2E_DIR/slow" || e2e_fail "sigterm-while-writing"

e2e_pass "status message first; SIGTERM never held up by a terminal write"
