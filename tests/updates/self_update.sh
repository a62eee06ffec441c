#!/usr/bin/env bash
# The editor updates itself as a user sees it: started against a local update
# server, its launch screen offers the new version, Enter installs it, and the
# program restarts into the new one. A tampered download or a missing file
# leaves the installed program byte for byte as it was.
# $1: the editor executable.
set -euo pipefail
editor=$1
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
mkdir -p serve app data
minisign -G -W -p key.pub -s key.sec >/dev/null
printf '#!/bin/sh\necho "nova versão $*" > "$OMBREL_DATA_DIR/reiniciou"\n' > serve/nova
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
(cd serve && exec python3 -u -m http.server "$port" --bind 127.0.0.1 >"$work/http.log" 2>&1) &
for _ in $(seq 50); do curl -s "http://127.0.0.1:$port/" >/dev/null 2>&1 && break; sleep 0.1; done

manifest() {  # $1 file served, signed as it is (the release script's own form)
  "$scripts/sign-update.sh" key.sec "serve/$1" 99.0.0 "http://127.0.0.1:$port/$1" > serve/latest.json
}

# Starts the installed copy, waits until the launch screen has its answer,
# presses Enter, then waits up to $1 seconds for $2 to appear (a file, or a
# request in the server's log).
run_once() {
  rm -rf data && mkdir data
  : > "$work/http.log"
  cp "$editor" app/ombrel-vadoduzi
  export OMBREL_UPDATER_URL="http://127.0.0.1:$port/latest.json"
  export OMBREL_UPDATER_PUBKEY=$(base64 -w0 key.pub)
  export OMBREL_DATA_DIR=$work/data XDG_RUNTIME_DIR=$work/rt WORK=$work
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  # A real X server: the tests around may ask for the offscreen platform.
  unset QT_QPA_PLATFORM
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    ./app/ombrel-vadoduzi & pid=$!
    for _ in $(seq 150); do win=$(xdotool search --onlyvisible --pid $pid 2>/dev/null | tail -1) && [ -n "$win" ] && break; sleep 0.1; done
    for _ in $(seq 150); do grep -q "GET /latest.json" "$WORK/http.log" && break; sleep 0.1; done
    sleep 1
    xdotool windowfocus "$win" 2>/dev/null || true
    xdotool key Return
    for _ in $(seq $(('"$1"' * 10))); do
      case "'"$2"'" in /*) [ -e "'"$2"'" ] && break ;; *) grep -q "'"$2"'" "$WORK/http.log" && sleep 1 && break ;; esac
      sleep 0.1
    done
    sleep 0.5
    kill $pid 2>/dev/null || true
    pkill -f "$PWD/app/ombrel-vadoduzi" 2>/dev/null || true' >/dev/null 2>&1 || true
}

# 1. Signed and whole: replaced, the old kept as .old, restarted into the new one.
manifest nova
run_once 20 "$work/data/reiniciou"
cmp -s serve/nova app/ombrel-vadoduzi || { echo "não foi substituído"; exit 1; }
cmp -s "$editor" app/ombrel-vadoduzi.old || { echo "falta o .old"; exit 1; }
grep -q "nova versão" data/reiniciou || { echo "não reiniciou na versão nova"; exit 1; }

# 2. Tampered on the way, 3. not on the server: nothing changes.
for case in alterada falta; do
  rm -f app/*
  cp serve/nova "serve/$case"
  manifest "$case"
  # Changed after signing, or gone from the server.
  if [ "$case" = alterada ]; then echo 'rm -rf "$HOME"' >> serve/alterada; else rm serve/falta; fi
  run_once 20 "GET /$case"
  cmp -s "$editor" app/ombrel-vadoduzi || { echo "$case: o programa mudou"; exit 1; }
  [ "$(ls app)" = "ombrel-vadoduzi" ] || { echo "$case: ficou lixo: $(ls app)"; exit 1; }
  [ ! -e data/reiniciou ] || { echo "$case: reiniciou"; exit 1; }
done
echo ok
