#!/usr/bin/env bash
# By hand: the keyring daemon is replaced while the app runs, and the app's next write must
# still reach the keyring (a new session), not memory alone. It kills the daemon of its own
# test session, so it runs on its own, never inside the suite:
#   tools/with-test-env.sh tests/dani/keyring_restart.sh [--no-reopen]
# With --no-reopen the app does not drop its old session, which shows the failure it prevents.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
app="$root/build/tests/dani/dani_marks_kill_app"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
extra=()
[ "${1:-}" = "--no-reopen" ] && extra=(env TOVIKA_NO_REOPEN=1)
"${extra[@]}" "$app" --run reopen --go "$work/go" --settings "$work/opcii.ini" --base http://127.0.0.1:1 >"$work/out" 2>&1 &
pid=$!
sleep 2
# Only the daemon of this test session: it runs with this session's runtime folder.
for p in $(pgrep -u "$(id -u)" gnome-keyring-d || true); do
  if tr '\0' '\n' </proc/"$p"/environ 2>/dev/null | grep -qx "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR"; then kill "$p"; fi
done
sleep 1
echo -n pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
sleep 1
touch "$work/go"
wait "$pid"
cat "$work/out"
grep -q "second write stored" "$work/out"
