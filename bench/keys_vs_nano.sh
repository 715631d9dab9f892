#!/usr/bin/env bash
# Editor keys on a 100,000-line file in an 80x25 pseudo-terminal: the bytes
# written to the terminal and the time from key to last byte for Down within
# the window, Right, a typed character and PgDn, side by side with GNU nano
# doing the same keys on the same file, and the bare pty round trip.
#
# usage: bench/keys_vs_nano.sh [path/to/ruduro] [samples per key]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
binary=${1:-$here/../build/ruduro}
samples=${2:-30}

if [[ ! -x $binary ]]; then
  echo "no ruduro binary at $binary (build it first, or pass its path)" >&2
  exit 1
fi

# nano is only the yardstick; install it from the distribution when missing.
if ! command -v nano >/dev/null 2>&1; then
  if ! apt-get install -y -qq nano >/dev/null 2>&1; then
    apt-get update -qq >/dev/null
    apt-get install -y -qq nano >/dev/null
  fi
fi

exec python3 "$here/keys_vs_nano.py" "$binary" "$samples"
