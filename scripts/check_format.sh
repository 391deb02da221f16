#!/usr/bin/env bash
# Checks that every C++ source and header of the tree is laid out as
# .clang-format says; names each file that is not and fails.
#   bash scripts/check_format.sh          check (what CI runs)
#   bash scripts/check_format.sh --fix    lay the files out in place
# The layout differs between clang-format releases, so one release decides:
# clang-format-14, Debian 12's (CLANG_FORMAT names another binary).
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$format" >/dev/null 2>&1; then
  echo "check_format: $format not found (Debian package clang-format-14)" >&2
  exit 2
fi
mapfile -d '' files < <(find src tests bench fuzz -path fuzz/corpus -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ "${1:-}" = "--fix" ]; then
  "$format" -i "${files[@]}"
  exit 0
fi
# One run over all files; each misplaced line is reported as
# "file:line:column: error: code should be clang-formatted".
status=0
report=$("$format" --dry-run --Werror "${files[@]}" 2>&1) || status=$?
mapfile -t drifting < <(printf '%s\n' "$report" |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*clang-format.*$/\1/p' | sort -u)
if [ "$status" -ne 0 ] && [ ${#drifting[@]} -eq 0 ]; then
  printf '%s\n' "$report" >&2
  echo "check_format: $format failed" >&2
  exit 2
fi
if [ ${#drifting[@]} -gt 0 ]; then
  printf 'check_format: not laid out as .clang-format says: %s\n' "${drifting[@]}" >&2
  echo "check_format: ${#drifting[@]} of ${#files[@]} files; 'bash scripts/check_format.sh --fix' lays them out" >&2
  exit 1
fi
echo "check_format: all ${#files[@]} files laid out as .clang-format says"
