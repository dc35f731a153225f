#!/usr/bin/env bash
# Renders every built-in picture under assets/ at its own size into one PNG,
# once on a light and once on a dark surrounding, each with its file name
# under it, followed by two mock screens that put the pictures where the game
# and topics screens place them. For reviewing the set as a whole.
#
#   tools/contact-sheet.sh [output.png]      (default: docs/screenshots/contact-sheet.png)
#
# The pictures are drawn with the engine's own render tool when it has been
# built (build/tools/svgrender/tovika-svgrender), else with rsvg-convert.
# The mock screens are always composed by rsvg-convert from those renders.
# Needs rsvg-convert (librsvg2-bin) and montage (imagemagick).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/docs/screenshots/contact-sheet.png}"
assets="$root/assets"
engine="$root/build/tools/svgrender/tovika-svgrender"

for tool in rsvg-convert montage; do
  command -v "$tool" >/dev/null || { echo "contact-sheet: $tool is missing" >&2; exit 1; }
done
if [[ -x "$engine" ]]; then render="$engine"; else render="rsvg-convert"; fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/png"

# render <svg file> <png name>: the picture at its own width and height.
render_one() {
  "$render" -o "$work/png/$2.png" "$1"
}

# The icon lists hold one <svg> element per entry, one after another.
split_list() {
  local list="$1" base="$2"
  awk -v dir="$work" -v base="$base" '
    /<svg[ >]/ { n++; file = sprintf("%s/%s-%d.svg", dir, base, n - 1) }
    n && file { print > file }
    /<\/svg>/ { close(file); file = "" }
  ' "$list"
}

small=()
wide=()
while IFS= read -r file; do
  rel="${file#"$assets"/}"
  case "$rel" in
    *.html)
      base="$(basename "$rel" .html)"
      split_list "$file" "$base"
      for entry in "$work/$base"-*.svg; do
        name="$(basename "$entry" .svg)"
        render_one "$entry" "$name"
        small+=("$name|${rel} [${name##*-}]")
      done
      ;;
    *.svg)
      name="$(echo "$rel" | tr '/' '_' | sed 's/\.svg$//')"
      render_one "$file" "$name"
      case "$rel" in
        fon.svg|polosaIkonok.svg) wide+=("$name|$rel") ;;
        *) small+=("$name|$rel") ;;
      esac
      ;;
  esac
done < <(find "$assets" -type f \( -name '*.svg' -o -name '*.html' \) | LC_ALL=C sort)

# sheet <background> <label colour> <output>: the small pictures in a grid,
# then the wide ones (the topics background at half size) below it.
sheet() {
  local bg="$1" ink="$2" dest="$3" args=() item
  for item in "${small[@]}"; do
    args+=(-label "${item#*|}" "$work/png/${item%%|*}.png")
  done
  montage -background "$bg" -fill "$ink" -font DejaVu-Sans -pointsize 12 \
    "${args[@]}" -tile 6x -geometry '266x212>+12+8' "$dest.small.png"
  args=()
  for item in "${wide[@]}"; do
    args+=(-label "${item#*|}" "$work/png/${item%%|*}.png")
  done
  montage -background "$bg" -fill "$ink" -font DejaVu-Sans -pointsize 12 \
    "${args[@]}" -tile 1x -geometry '+14+10' "$dest.wide.png"
  montage -background "$bg" -mode concatenate -tile 1x \
    "$dest.small.png" "$dest.wide.png" "$dest"
}

# Mock screens: the pictures at the positions the screens give them.
icon() { echo "$work/png/$1.png"; }
mock_game() {
  local strip_y=688 n=6 x0 i mark icons=""
  x0=$(( (1366 - n * 57) / 2 ))
  for i in $(seq 0 $((n - 1))); do
    mark=$(( i < 4 ? 4 - i : 1 ))
    [[ $i -eq 1 ]] && icons+="<rect x=\"$((x0 + i * 57))\" y=\"$strip_y\" width=\"57\" height=\"80\" fill=\"#62C2E0\"/>"
    icons+="<image x=\"$((x0 + i * 57))\" y=\"$((strip_y + 2))\" width=\"57\" height=\"56\" href=\"$(icon "ikonPraktika-$mark")\"/>"
    icons+="<rect x=\"$((x0 + i * 57 + 22))\" y=\"$((strip_y + 62))\" width=\"13\" height=\"14\" rx=\"3\" fill=\"#004E7A\"/>"
  done
  icons+="<image x=\"$((x0 + 2 * 57 + 31))\" y=\"$((strip_y + 52))\" width=\"28\" height=\"28\" href=\"$(icon domik)\"/>"
  icons+="<image x=\"$((x0 + 0 * 57 + 31))\" y=\"$((strip_y + 52))\" width=\"28\" height=\"28\" href=\"$(icon domikGreen)\"/>"
  cat > "$work/mock-game.svg" <<EOF
<svg xmlns="http://www.w3.org/2000/svg" width="1366" height="768" viewBox="0 0 1366 768">
<rect width="1366" height="768" fill="#FFFFFF"/>
<rect x="300" y="150" width="760" height="420" rx="20" fill="#F2F2F2" stroke="#DDDDDD" stroke-width="4"/>
<image x="1238" y="539" width="120" height="148" href="$(icon pomi4nyk2)"/>
<image x="700" y="330" width="78" height="82" href="$(icon pyka)"/>
<rect width="1366" height="768" fill="#000000" opacity="0.45"/>
<image x="0" y="216" width="138" height="138" href="$(icon igry_res_knopkaPovtor)"/>
<image x="1228" y="216" width="138" height="138" href="$(icon igry_res_knopkaDali)"/>
<image x="114" y="357" width="266" height="212" href="$(icon igry_res_fonPryzu)"/>
<image x="191" y="407" width="112" height="112" href="$(icon ikonPraktika-3)"/>
<image x="9" y="546" width="110" height="136" href="$(icon igry_res_pomi4Zliva0)"/>
<image x="10" y="10" width="88" height="56" href="$(icon fonNazad)"/>
<image x="0" y="$strip_y" width="1366" height="80" href="$(icon polosaIkonok)"/>
$icons
</svg>
EOF
  rsvg-convert -w 683 -h 384 -o "$work/mock-game.png" "$work/mock-game.svg"
}
mock_topics() {
  local n=5 page=1 i cx buttons="" house
  for i in $(seq 0 $((n - 1))); do
    cx=$(( 1366 * (i + 1) / (n + 1) ))
    house=domikPusto; [[ $i -eq 1 ]] && house=domik; [[ $i -eq 3 ]] && house=domikGreen
    [[ $i -eq $page ]] && buttons+="<rect x=\"$((cx - 30))\" y=\"$((768 - 70))\" width=\"60\" height=\"56\" rx=\"10\" fill=\"#5E35B1\"/>"
    buttons+="<image x=\"$((cx - 14))\" y=\"$((768 - 66))\" width=\"28\" height=\"28\" href=\"$(icon "$house")\"/>"
  done
  local left
  left=$(awk -v n=$n -v p=$page 'BEGIN { printf "%.1f", (1366 / (n + 1)) / 2 + (1406 / (n + 1)) * p }')
  cat > "$work/mock-topics.svg" <<EOF
<svg xmlns="http://www.w3.org/2000/svg" width="1366" height="768" viewBox="0 0 1366 768">
<image width="1366" height="768" href="$(icon fon)"/>
<rect width="1366" height="60" fill="#FFFFFF"/>
<circle cx="185" cy="195" r="72" fill="#FFFFFF" stroke="#CCCCCC" stroke-width="3"/>
<rect x="300" y="120" width="420" height="22" fill="#222222"/>
<image x="300" y="180" width="80" height="80" href="$(icon ikonTeoria-1)"/>
<image x="388" y="180" width="80" height="80" href="$(icon ikonPraktika-2)"/>
<image x="476" y="180" width="80" height="80" href="$(icon ikonPraktika-4)"/>
<image x="528" y="232" width="28" height="28" href="$(icon domik)"/>
<image x="$left" y="589" width="80" height="90" href="$(icon pomi4nikVelik)"/>
<rect y="672" width="1366" height="96" fill="#FFFFFF"/>
$buttons
</svg>
EOF
  rsvg-convert -w 683 -h 384 -o "$work/mock-topics.png" "$work/mock-topics.svg"
}

mock_game
mock_topics
sheet "#FFFFFF" "#222222" "$work/light.png"
sheet "#26323A" "#F2F2F2" "$work/dark.png"
montage -background "#888888" -fill "#111111" -font DejaVu-Sans -pointsize 14 \
  -label "game screen, menu open (half size)" "$work/mock-game.png" \
  -label "topics screen (half size)" "$work/mock-topics.png" \
  -tile 2x -geometry '+10+8' "$work/mocks.png"

mkdir -p "$(dirname "$out")"
montage -background "#888888" -mode concatenate -tile 1x -depth 8 \
  "$work/light.png" "$work/dark.png" "$work/mocks.png" "$out"
echo "contact sheet: $out (pictures drawn by $(basename "$render"))"
