#!/usr/bin/env bash
# Times `ruduro --check` beside `wc -l` on the same files in one run: a folder
# of 1,000 Macro files of 1,000 lines, and one Macro file of 5,000,000 lines.
# Prints the best of RUNS (default 5) wall times of each and their ratio (the
# aim is at most 10). Usage: [RUNS=N] bench/check_vs_wc.sh [RUDURO] (default
# build/ruduro).
#
# The lines are drawn at random (fixed seed) the way a Macro file looks: a
# command word after a delay digit, '#' values, MESSAGE lines with their
# text, and commands with a comment after them that is different on every
# line, all valid, CR LF ended. Each file also holds one line with a typing
# slip, so every file is reported.
set -euo pipefail

ruduro=$(realpath "${1:-build/ruduro}")
[[ -x $ruduro ]] || { echo "no $ruduro: build it first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# make_macro LINES SEED > FILE
make_macro() {
  awk -v lines="$1" -v seed="$2" 'BEGIN {
    srand(seed); ORS = "\r\n"
    split("BEEP ESCAPE ENTER FORMULA NULL OFF-KEY ON-KEY PLOT SPACE UP DOWN LEFT RIGHT WAIT", words, " ")
    slip = int(lines / 2)
    for (n = 1; n <= lines; n++) {
      d = int(rand() * 10); r = rand()
      if (n == slip) print d " BEPE"
      else if (r < 0.45) print d " " words[1 + int(rand() * 14)]
      else if (r < 0.70) print d " #" int(rand() * 199) - 99
      else if (r < 0.80 && n < lines && n + 1 != slip) { print d " MESSAGE"; print "Look at line " n " of the graph"; n++ }
      else print d " " words[1 + int(rand() * 14)] "  step " n " of the lesson"
    }
  }'
}

runs=${RUNS:-5}

best_of_runs() {
  local best="" start end t
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    t=$(((end - start) / 1000))
    if [[ -z $best ]] || ((t < best)); then best=$t; fi
  done
  echo "$best"
}

# The check must have found exactly the one slip of each file.
expect_reports() {
  local want=$1 got
  shift
  got=$("$ruduro" --check "$@" 2>/dev/null | wc -l) || true
  [[ $got == "$want" ]] || { echo "expected $want reports, got $got" >&2; exit 1; }
}

mkdir many
for i in $(seq -w 1 1000); do make_macro 1000 "$i" >"many/F$i.MAM"; done
make_macro 5000000 1 >BIG.MAM
expect_reports 1000 many/*.MAM
expect_reports 1 BIG.MAM
cat many/*.MAM BIG.MAM >/dev/null

printf '%-28s %12s %12s %10s\n' files check_ms wc_ms check/wc
run() {
  local label=$1 ours theirs
  shift
  ours=$(best_of_runs "$ruduro" --check "$@")
  theirs=$(best_of_runs wc -l "$@")
  printf '%-28s %12.1f %12.1f %10.1f\n' "$label" "$(echo "$ours / 1000" | bc -l)" "$(echo "$theirs / 1000" | bc -l)" \
    "$(echo "$ours / $theirs" | bc -l)"
}
run "1,000 files of 1,000 lines" many/*.MAM
run "1 file of 5,000,000 lines" BIG.MAM
