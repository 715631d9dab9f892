#!/usr/bin/env bash
# The layer check on small planted trees: a clean tree passes, and each kind
# of fault (an upward include, a sideways one, a second curses file, a file
# without its opening paragraph) is reported where it stands.
# Usage: check_layers_test.sh PATH/TO/check_layers.sh
set -euo pipefail
check="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# A tree with one file per layer, each including only what lies beneath it.
make_clean_tree() {
  rm -rf "$work/src"
  mkdir -p "$work/src/host" "$work/src/console" "$work/src/editor" "$work/src/app"
  printf '// The state.\n#include "editor/editor_state.h"\n' >"$work/src/program_state.h"
  printf '// Files.\n#include <unistd.h>\n' >"$work/src/host/files.h"
  printf '// Cells.\n#include "host/files.h"\n' >"$work/src/console/cells.h"
  printf '// The terminal.\n#include <curses.h>\n#include "console/cells.h"\n' >"$work/src/console/terminal_host.cpp"
  printf '// Lines.\n#include "console/cells.h"\n#include "program_state.h"\n' >"$work/src/editor/lines.h"
  printf '// Flow.\n#include "editor/lines.h"\n#include "host/files.h"\n' >"$work/src/app/flow.cpp"
}

# expect NAME WANT: the check fails and prints WANT, or passes when WANT is empty.
expect() {
  local name="$1" want="$2" out status=0
  out="$(bash "$check" "$work" 2>&1)" || status=$?
  if [[ -z "$want" ]]; then
    [[ $status -eq 0 ]] && return
    echo "FAIL $name: a clean tree was refused: $out"
  else
    [[ $status -ne 0 && "$out" == *"$want"* ]] && return
    echo "FAIL $name: wanted a failure naming '$want', got status $status: $out"
  fi
  failures=$((failures + 1))
}

make_clean_tree
expect clean ""

make_clean_tree
printf '// Files.\n#include "console/cells.h"\n' >"$work/src/host/files.h"
expect upward 'src/host/files.h:2: src/host may not include "console/cells.h"'

make_clean_tree
mkdir -p "$work/src/files"
printf '// Names.\n#include "editor/lines.h"\n' >"$work/src/files/names.cpp"
expect sideways 'src/files/names.cpp:2: src/files may not include "editor/lines.h"'

make_clean_tree
printf '// Fast paint.\n#include <ncursesw/curses.h>\n' >"$work/src/console/painter.cpp"
expect second_curses_file 'src/console/painter.cpp: includes the curses header'

make_clean_tree
printf '#include "console/cells.h"\n' >"$work/src/editor/view.cpp"
expect no_paragraph 'src/editor/view.cpp:1: does not open with a paragraph'

make_clean_tree
printf '// Host using the state.\n#include "program_state.h"\n' >"$work/src/host/bad.h"
expect state_in_host 'src/host/bad.h:2: src/host may not include "program_state.h"'

if ((failures > 0)); then exit 1; fi
echo "layer check test: every planted fault found"
