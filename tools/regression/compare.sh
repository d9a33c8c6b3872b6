#!/usr/bin/env bash
# Checks that a velmor program reproduces the recorded batch outputs byte for byte: runs
# batch_outputs.sh with it and compares the sums with tools/regression/SHA256SUMS, which
# were taken from the program before a refactor. Prints each output that differs, is
# missing or is new, and exits 1 if there is any; 0 when all are identical.
#
# usage: compare.sh BINARY DATA_DIR [KEEP_DIR]
#   KEEP_DIR  keep the outputs there (a new or empty folder) to look at the differences,
#             e.g. with cmp or diff against a folder written by the old program;
#             without it they go to a temporary folder that is removed afterwards.
set -euo pipefail

if [[ $# -lt 2 || $# -gt 3 ]]; then
  echo "usage: compare.sh BINARY DATA_DIR [KEEP_DIR]" >&2
  exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
golden=$here/SHA256SUMS
[[ -f $golden ]] || { echo "compare.sh: no $golden" >&2; exit 2; }

if [[ $# -eq 3 ]]; then
  out=$3
else
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  out=$tmp/outputs
fi

status=0
bash "$here/batch_outputs.sh" "$1" "$2" "$out" || status=$?
# 1 means some run ended with an unexpected status: status.txt and the outputs show it.
[[ $status -le 1 ]] || exit 2
[[ -f $out/SHA256SUMS ]] || { echo "compare.sh: no sums were written" >&2; exit 2; }

# Lines "hash  name" of both files, matched by name.
if awk '
  FNR == NR { want[substr($0, 67)] = $1; next }
  { name = substr($0, 67); got[name] = 1
    if (!(name in want)) { print "new:     " name; bad = 1 }
    else if (want[name] != $1) { print "differs: " name; bad = 1 } }
  END {
    for (name in want) if (!(name in got)) { print "missing: " name; bad = 1 }
    exit bad }
' "$golden" "$out/SHA256SUMS" | sort -k2; then
  echo "compare.sh: all $(wc -l <"$golden") outputs are identical"
else
  echo "compare.sh: outputs differ from $golden" >&2
  exit 1
fi
