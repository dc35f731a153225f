#!/usr/bin/env bash
# Builds the game content that the demo service hands out.
#
#   build-packages.sh package <materials-dir> <code> <out-dir>
#       Packs <materials-dir> into <out-dir>/<code>.zip the way the app's installer expects:
#       every entry lies under "materials/", and every file whose entry name contains
#       "html_file" is wrapped as "<div>" + file + "</div>". The installer turns such an entry
#       back into the file by dropping the bytes before the first "s", putting "<" in front and
#       dropping the last 6 bytes, so each of those files must begin with "<svg".
#   build-packages.sh package <materials-dir> <code> <out-dir> <sounds.tsv>
#       The same, with the spoken sounds listed in <sounds.tsv> (name, a tab, the Ukrainian
#       text) made into materials/storage/audio/<name>_ukr.mp3 with espeak-ng and lame. When
#       either is missing the package is packed without them (the player stays silent).
#   build-packages.sh cover <svg> <out-file>
#       Converts a cover drawing to PNG with rsvg-convert, or copies it when <out-file> ends in .svg.
set -euo pipefail

die() { echo "build-packages.sh: $*" >&2; exit 1; }

# Speaks every line of a sounds list into MP3 files in <audio-dir>: mono, 22 kHz speech at
# 32 kbit/s keeps a short phrase under 10 KB.
sounds() {
  local list=$1 audio=$2
  if ! command -v espeak-ng >/dev/null || ! command -v lame >/dev/null; then
    echo "build-packages.sh: espeak-ng or lame is missing; packing without spoken sounds" >&2
    return 0
  fi
  mkdir -p "$audio"
  while IFS=$'\t' read -r name say; do
    case $name in ''|'#'*) continue ;; esac
    [[ $name =~ ^[A-Za-z0-9_]+$ ]] || die "bad sound name in $list: $name"
    espeak-ng -v uk -s 140 -w "$audio/$name.wav" -- "$say"
    lame --quiet -b 32 -m m --resample 22.05 "$audio/$name.wav" "$audio/${name}_ukr.mp3"
    rm -f "$audio/$name.wav"
  done < "$list"
}

package() {
  local materials=$1 code=$2 out=$3 list=${4:-}
  [ -f "$materials/tutorialu.json" ] || die "$materials has no tutorialu.json"
  [[ $code =~ ^[0-9]+$ ]] || die "collection code must be decimal: $code"
  mkdir -p "$out"
  stage=$(mktemp -d "$out/.pack-$code.XXXXXX")
  trap 'chmod -R u+w "$stage" 2>/dev/null; rm -rf "$stage"' EXIT
  cp -R "$materials" "$stage/materials"
  # Sources may be read-only (the reference package is); the wrapping rewrites them.
  chmod -R u+w "$stage/materials"
  [ -z "$list" ] || sounds "$list" "$stage/materials/storage/audio"
  (
    cd "$stage"
    while IFS= read -r -d '' f; do
      [ "$(head -c 4 "$f")" = "<svg" ] || die "$f must begin with <svg for the installer's unwrapping"
      { printf '<div>'; cat "$f"; printf '</div>'; } > "$f.wrapped"
      mv "$f.wrapped" "$f"
    done < <(find materials -type f -path '*html_file*' -print0)
    find materials | LC_ALL=C sort | zip -q -X -@ "$code.zip"
  )
  # Replace the old archive in one step, so the service never hands out half of one.
  mv "$stage/$code.zip" "$out/$code.zip"
}

cover() {
  local svg=$1 target=$2
  mkdir -p "$(dirname "$target")"
  case $target in
    *.svg) cp "$svg" "$target" ;;
    *.png) rsvg-convert -o "$target.tmp" "$svg" && mv "$target.tmp" "$target" ;;
    *) die "cover must end in .png or .svg: $target" ;;
  esac
}

case ${1:-} in
  package) [ $# -eq 4 ] || [ $# -eq 5 ] || die "usage: package <materials-dir> <code> <out-dir> [<sounds.tsv>]"
    package "$2" "$3" "$4" "${5:-}" ;;
  cover) [ $# -eq 3 ] || die "usage: cover <svg> <out-file>"; cover "$2" "$3" ;;
  *) die "usage: build-packages.sh package|cover ..." ;;
esac
