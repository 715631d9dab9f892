#!/usr/bin/env bash
# Loads, checks and saves Macro files of one and five million short lines
# ("1 BEEP" and CR LF) with ruduro's file code, and has vim read and write
# the same files, in one run; prints the best of three wall times of each and
# their ratio. Usage: bench/load_save_vs_vim.sh BUILD_DIR, where BUILD_DIR was
# configured with -DRUDURO_BENCH=ON and built (target load_check_save).
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
tool="$build_dir/bench/load_check_save"
[[ -x $tool ]] || { echo "no $tool: configure with -DRUDURO_BENCH=ON and build load_check_save" >&2; exit 1; }
command -v vim >/dev/null || { echo "vim is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Wall seconds of one run of the command.
seconds_of() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 </dev/null
  end=$(date +%s%N)
  echo "scale=3; ($end - $start) / 1000000000" | bc
}

best_of_three() {
  local best="" t
  for _ in 1 2 3; do
    t=$(seconds_of "$@")
    if [[ -z $best ]] || (($(echo "$t < $best" | bc))); then best=$t; fi
  done
  echo "$best"
}

printf '%-10s %12s %12s %14s\n' lines ruduro_s vim_s ruduro/vim
for lines in 1000000 5000000; do
  file="M$lines.MAM"
  head -c $((lines * 8)) < <(yes $'1 BEEP\r') >"$file"
  cp "$file" original
  cat "$file" >/dev/null
  ours=$(best_of_three "$tool" "$file")
  theirs=$(best_of_three vim -u NONE -es -c "w! OUT.txt" -c q "$file")
  # Both must have written the file back unchanged.
  cmp -s "$file" original || { echo "ruduro changed the bytes of $file" >&2; exit 1; }
  cmp -s OUT.txt original || { echo "vim wrote other bytes for $file" >&2; exit 1; }
  printf '%-10s %12s %12s %14s\n' "$lines" "$ours" "$theirs" "$(echo "scale=2; $ours / $theirs" | bc)"
  "$tool" "$file" 2>&1 | sed 's/^/           ruduro steps: /'
  rm -f "$file" original OUT.txt "M$lines.BAK"
done
