#!/usr/bin/env bash
# The layer check of src/, run by `make test` (ctest: layers). Each folder
# may include its own headers and those of the folders listed for it below,
# which lie beneath it; program_state.h, the aggregate of the folders' state
# structs, may be included from every folder above the host. It fails on:
#   - an include that goes up or sideways between folders,
#   - a file other than the terminal host that includes the curses header,
#   - a file in src/ that does not open with a comment paragraph.
# Usage: check_layers.sh [SOURCE_ROOT]; prints one line per finding.
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

# Folder -> the folders beneath it that it may use. The language server sits
# beside the app and shares the rules, never the screens.
declare -A allowed=(
  [host]=""
  [console]="host"
  [syntax]="host console"
  [editor]="host console syntax"
  [files]="host console syntax"
  [app]="host console syntax editor files lsp"
  [lsp]="host syntax"
)
curses_file="src/console/terminal_host.cpp"

findings=0
report() {
  echo "$1"
  findings=$((findings + 1))
}

# The folder a source path lies in: "" for a file directly in src/.
folder_of() {
  local rest="${1#src/}"
  [[ "$rest" == */* ]] && echo "${rest%%/*}" || echo ""
}

check_include() {
  local file="$1" line="$2" target="$3" folder="$4"
  if [[ "$target" == "program_state.h" ]]; then
    if [[ "$folder" == "host" ]]; then
      report "$file:$line: src/host may not include \"$target\" (the state lies above it)"
    fi
    return
  fi
  if [[ "$target" != */* ]]; then
    [[ "$folder" == "" ]] && return
    report "$file:$line: includes \"$target\", which is not a header of a folder"
    return
  fi
  local to="${target%%/*}"
  [[ "$to" == "$folder" ]] && return
  if [[ "$folder" == "" ]]; then
    # program_state.h only puts the folders' state structs together.
    [[ "$target" == */*_state.h ]] && return
    report "$file:$line: src/ itself may include only state headers, not \"$target\""
    return
  fi
  if [[ -z "${allowed[$folder]+set}" ]]; then
    report "$file:$line: folder src/$folder has no place in the layer list"
    return
  fi
  local below
  for below in ${allowed[$folder]}; do [[ "$to" == "$below" ]] && return; done
  report "$file:$line: src/$folder may not include \"$target\" (src/$to is not beneath it)"
}

while IFS= read -r file; do
  folder="$(folder_of "$file")"
  first="$(head -n 1 "$file")"
  [[ "$first" =~ ^//\ [[:alpha:]] ]] || report "$file:1: does not open with a paragraph on its concept"
  while IFS=: read -r line target; do
    check_include "$file" "$line" "$target" "$folder"
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1:\2/')
  if [[ "$file" != "$curses_file" ]] &&
     grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(n?curses(w)?/|n?curses\.h|term\.h)' "$file"; then
    report "$file: includes the curses header; only $curses_file may"
  fi
done < <(find src -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.h.in' \) | sort)

if ((findings > 0)); then
  echo "layer check: $findings finding(s)" >&2
  exit 1
fi
echo "layer check: src/ keeps its layers"
