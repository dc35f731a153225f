#!/usr/bin/env bash
# Opens the built app in a virtual X display for a few seconds and saves a screenshot of it,
# inside the throw-away test world (so the user's own keyring and settings stay untouched).
#   tools/screenshot.sh out.png [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:?usage: tools/screenshot.sh out.png [seconds]}")
wait_s=${2:-5}
"$root/tools/with-test-env.sh" xvfb-run -a -s "-screen 0 1366x768x24" bash -c "
  QT_QPA_PLATFORM=xcb '$root/build/src/tovika' & app=\$!
  sleep $wait_s
  import -window root '$out'
  kill \$app"
echo "$out"
