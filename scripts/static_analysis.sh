#!/usr/bin/env bash
# Static analysis of src/: clang-tidy with the checks of .clang-tidy (every
# source file, LINT_JOBS at a time, through the compile commands of a CMake
# build), then cppcheck with scripts/cppcheck.suppressions. Any finding of
# either fails the run. Usage: static_analysis.sh [BUILD_DIR] (default build);
# LINT_EXCLUDE, an extended regular expression, leaves matching files out.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
jobs=${LINT_JOBS:-$(nproc)}
clang_tidy=${CLANG_TIDY:-$(command -v clang-tidy-14 || command -v clang-tidy || true)}
cppcheck=${CPPCHECK:-$(command -v cppcheck || true)}

if [ -z "$clang_tidy" ] || [ -z "$cppcheck" ]; then
  echo "static_analysis: clang-tidy and cppcheck are needed (make lint installs them)" >&2
  exit 2
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "static_analysis: no $build/compile_commands.json: configure $build with cmake first" >&2
  exit 2
fi

mapfile -t sources < <(find src -name '*.cpp' | sort | grep -v -E "${LINT_EXCLUDE:-^$}")

# One clang-tidy per file; its report is shown only when it found something,
# so that parallel runs never interleave.
tidy_one() {
  local report
  if report=$("$clang_tidy" -p "$build" --quiet "$1" 2>&1); then
    return 0
  fi
  printf '%s\n' "$report" | grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' >&2
  return 1
}
export -f tidy_one
export clang_tidy build

started=$SECONDS
status=0
echo "clang-tidy: ${#sources[@]} files, $jobs at a time"
printf '%s\0' "${sources[@]}" | xargs -0 -n 1 -P "$jobs" bash -c 'tidy_one "$0"' || status=1
echo "clang-tidy: $((SECONDS - started)) s"

started=$SECONDS
echo "cppcheck: ${#sources[@]} files"
"$cppcheck" --std=c++20 --language=c++ -I src --library=posix \
  --enable=warning,style,performance,portability \
  --inline-suppr --suppressions-list=scripts/cppcheck.suppressions \
  --error-exitcode=1 --quiet -j "$jobs" "${sources[@]}" || status=1
echo "cppcheck: $((SECONDS - started)) s"

if [ "$status" -ne 0 ]; then
  echo "static analysis: findings above" >&2
else
  echo "static analysis: clean"
fi
exit "$status"
