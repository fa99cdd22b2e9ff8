# Shared start-up of the end-to-end tests, sourced by walk.sh and sweep.sh:
# a work folder, a program folder of its own, Xvfb and the accessibility bus.
# The sourcing script sets SRC and calls the functions below.

# qz_work PREFIX: a fresh work folder in $work, removed on exit (kept when
# QZ_WALK_KEEP is set); processes put into pids are ended on exit.
qz_work() {
  work=$(mktemp -d "/tmp/$1.XXXXXX")
  pids=()
  trap qz_cleanup EXIT
}

qz_cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  if [ -n "${QZ_WALK_KEEP:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}

# qz_program_folder: the shipped files in $work/app, the demo as the last
# project; sets app.
qz_program_folder() {
  app="$work/app"
  cp -r "$SRC/dist" "$app"
  printf 'lastproject=%s\r\n' "$app/proj/Demo.qz3" > "$app/dat/exp.txt"
}

# qz_xvfb WIDTHxHEIGHT: Xvfb on a display it finds free itself; exports
# DISPLAY once the server takes connections (it then writes the number).
qz_xvfb() {
  local number
  exec 4< <(exec Xvfb -displayfd 1 -screen 0 "$1x24" -nolisten tcp -noreset 2>"$work/xvfb.log")
  pids+=($!)
  if ! read -r -t 120 number <&4; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$number"
}

# qz_display WIDTHxHEIGHT: qz_xvfb, and the environment that puts Qt
# programs on the accessibility bus.
qz_display() {
  qz_xvfb "$1"
  export QZ_PROGRAM_FOLDER="$app/"
  export XDG_RUNTIME_DIR="$work/run"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  # The help viewer's port, chosen by the system: a viewer that runs beside
  # the session has the usual one.
  QZ_HELP_PORT=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  export QZ_HELP_PORT
  export QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
  unset QZ_UNATTENDED
  export app work
}

# qz_on_bus SCRIPT: runs the bash text SCRIPT in a session bus of its own with
# the accessibility bus started; its exit status is the script's.
qz_on_bus() {
  dbus-run-session -- bash -c '
    set -u
    launcher=$(ls /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher 2>/dev/null | head -1)
    "$launcher" --launch-immediately &
    bus=$!
    for _ in $(seq 600); do
      dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q "boolean true" && break
      sleep 0.1
    done
    rc=0
    eval "$1" || rc=$?
    kill $bus 2>/dev/null
    exit $rc
  ' qz_on_bus "$1"
}
