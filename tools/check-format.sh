#!/usr/bin/env bash
# Fails when a C++ file of the project is not in the format of .clang-format, and prints the
# command that formats it. Test fixtures are inputs, not code, and are left as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$formatter" ]; then
  echo "check-format: clang-format (14) is not installed; tools/ensure-deps.sh installs it" >&2
  exit 1
fi
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.h' '*.hpp' '*.cpp' '*.cc' |
  grep -v -e '/fixtures/' -e '/corpus/' | while read -r f; do [ -f "$f" ] && echo "$f"; done || true)
# One run over all files; each file out of format is named in its first complaint.
mapfile -t out < <("$formatter" --style=file --dry-run --Werror "${files[@]}" 2>&1 |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if ((${#out[@]} > 0)); then
  echo "check-format: ${#out[@]} file(s) out of format:" >&2
  printf '  %s\n' "${out[@]}" >&2
  echo "Format them with:" >&2
  echo "  $formatter -i ${out[*]}" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files in format"
