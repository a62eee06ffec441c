#!/usr/bin/env bash
# Without a display: start the program under Xvfb, wait for its window,
# save a screenshot and say where it is. The program keeps running until
# it is closed or OMBREL_SCREENSHOT_ONLY=1 is set.
set -euo pipefail
exe=$1; shift
shot=${OMBREL_SCREENSHOT:-$PWD/build/screenshot-$(basename "$exe").png}
inner=$(mktemp)
cat > "$inner" <<'INNER'
exe=$1; shot=$2; shift 2
"$exe" "$@" & pid=$!
win=
for _ in $(seq 1 50); do
  sleep 0.2
  win=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -n 1) && [ -n "$win" ] && break
done
# The launch screen looks for updates first; it goes by itself within two seconds offline.
sleep 2.5
import -window "${win:-root}" "$shot" && echo "captura da janela: $shot"
if [ "${OMBREL_SCREENSHOT_ONLY:-0}" = 1 ]; then kill "$pid"; wait "$pid" || true; exit 0; fi
wait "$pid"
INNER
exec xvfb-run -a -s '-screen 0 1920x1080x24' bash "$inner" "$exe" "$shot" "$@"
