#!/usr/bin/env bash
# Neovim's built-in LSP client, headless, against `ruduro --lsp`: the Lua
# script beside this file drives it and reports what the client received.
#
#   bash neovim_test.sh PATH_TO_RUDURO
set -euo pipefail
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

command -v nvim >/dev/null || { echo "neovim is not installed (scripts/setup.sh installs it)" >&2; exit 1; }

printf '1 BEEP\r\n1 BEPE\r\n12 BEEP\r\n1 ON_KEY\r\n1 E\r\n1 STOP\r\n' >"$work/DEMO.MAM"
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" \
  XDG_CACHE_HOME="$work/cache"
RUDURO="$program" RUDURO_FILE="$work/DEMO.MAM" RUDURO_OUT="$work/report.txt" \
  timeout 60 nvim --headless --clean -n -i NONE -c "luafile $here/neovim_client.lua" >"$work/nvim.log" 2>&1 || true

expected='diagnostics 4
1:2-6 ruduro: unknown command word '"'"'BEPE'"'"'
2:1-2 ruduro: blank expected in column 2
3:2-8 ruduro: unknown command word '"'"'ON_KEY'"'"'
4:2-3 ruduro: unknown command word '"'"'E'"'"'
hover **BEEP**: Attention Bell
completion ESCAPE ENTER
action Change to BEEP
text 1 1 BEEP
text 2 1 BEEP
text 3 12 BEEP
text 4 1 ON_KEY
text 5 1 E
text 6 1 STOP
after the fix 3
2:1-2 ruduro: blank expected in column 2
3:2-8 ruduro: unknown command word '"'"'ON_KEY'"'"'
4:2-3 ruduro: unknown command word '"'"'E'"'"'
exit 0'

if [ ! -f "$work/report.txt" ]; then
  echo "neovim wrote no report; its output:" >&2
  cat "$work/nvim.log" >&2
  exit 1
fi
if [ "$(cat "$work/report.txt")" != "$expected" ]; then
  echo "neovim received other answers:" >&2
  diff <(echo "$expected") "$work/report.txt" >&2 || true
  cat "$work/nvim.log" >&2
  exit 1
fi
echo "neovim: diagnostics, hover, completion and the quick fix as expected"
