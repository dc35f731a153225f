#!/usr/bin/env bash
# Runs a command in the headless world the tests need, and tears it down afterwards:
# a private session bus with an unlocked Secret Service keyring, a PulseAudio server with
# a null sink, the offscreen Qt platform, and throw-away home, config, cache and data folders
# so that no test touches the user's own settings, keyring or cache.
set -euo pipefail
if [ -z "${TOVIKA_TEST_ENV_INNER:-}" ]; then
  scratch=$(mktemp -d /tmp/tovika-test.XXXXXX)
  trap 'rm -rf "$scratch"' EXIT
  mkdir -p "$scratch"/{home,config,cache,data,runtime}
  chmod 700 "$scratch/runtime"
  export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" \
         XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/runtime" TOVIKA_TEST_ENV_INNER=1
  status=0
  dbus-run-session -- "$0" "$@" || status=$?
  exit $status
fi

# Inside the private session bus.
echo -n pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
pulseaudio -n --daemonize=no --exit-idle-time=-1 --load="module-null-sink" \
  --load="module-native-protocol-unix" >/dev/null 2>&1 &
pa_pid=$!
for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/pulse/native" ] && break; sleep 0.1; done
cleanup() { kill "$pa_pid" 2>/dev/null || true; pkill -u "$(id -u)" -f "gnome-keyring-daemon.*$XDG_RUNTIME_DIR" 2>/dev/null || true; }
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen QT_MEDIA_BACKEND=ffmpeg QT_QUICK_CONTROLS_STYLE=Material
"$@"
