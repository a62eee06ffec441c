#!/usr/bin/env bash
# A real presentation cued from outside, under Xvfb on two monitors (the
# console's and the projector's): a small script presented from the start in
# blackout, then Debian's oscsend sends /ombrel/go to the console's OSC port.
# The projection window's own grab must go from dark to holding bright
# letters, and the reply heard by oscdump must say "ok" with that surtitle
# live. Screenshots and the reply go to OUT (default build/osc-projection).
# Needs xvfb, x11-xserver-utils, xdotool, imagemagick, liblo-tools.
set -euo pipefail
exe=${1:-$PWD/build/bin/ombrel-vadoduzi}
out=${OUT:-$PWD/build/osc-projection}
mkdir -p "$out"
inner=$(mktemp)
cat > "$inner" <<'INNER'
set -euo pipefail
exe=$1; out=$2
xrandr --setmonitor '*A' 1920/508x1080/286+0+0 screen >/dev/null
xrandr --setmonitor B 1920/508x1080/286+1920+0 none >/dev/null
# The real X server, whatever the test run set for the others.
export QT_QPA_PLATFORM=xcb OMBREL_DATA_DIR=$out/data XDG_RUNTIME_DIR=$(mktemp -d) OMBREL_UPDATER_URL=
rm -rf "$out/data" "$out"/*.png "$out"/*.txt; mkdir -p "$out/data"
printf '#%% Formato: 2\n#%% Numeração: 5 em 5\n\nPRIMEIRA LEGENDA BEM GRANDE\n\nSegunda\n' > "$out/Ensaio.ombrel"
# Free UDP ports of the loopback for the console and for the replies.
ports=$(/usr/bin/python3 -c 'import socket
s=[socket.socket(socket.AF_INET, socket.SOCK_DGRAM) for _ in range(2)]
[x.bind(("127.0.0.1", 0)) for x in s]
print(*[x.getsockname()[1] for x in s])')
read -r port replies <<<"$ports"
oscdump -L "$replies" > "$out/resposta.txt" & dump=$!
"$exe" --present --osc "$port" "$out/Ensaio.ombrel" > "$out/programa.txt" 2>&1 & pid=$!
trap 'kill $pid $dump 2>/dev/null || true' EXIT
projection=
for _ in $(seq 1 300); do
  sleep 0.2
  projection=$(xdotool search --onlyvisible --name 'Projeção' 2>/dev/null | head -1) && [ -n "$projection" ] && break
done
[ -n "$projection" ] || { echo "sem janela de projeção"; import -window root "$out/ecra.png"; exit 1; }
sleep 1.5
# Bright pixels of the projection window: near white on the black picture.
bright() { import -window "$projection" "$out/$1.png"; convert "$out/$1.png" -colorspace Gray -threshold 70% -format '%[fx:int(mean*w*h)]' info:; }
before=$(bright antes)
oscsend 127.0.0.1 "$port" /ombrel/replyport i "$replies"
oscsend 127.0.0.1 "$port" /ombrel/go
after=0
for _ in $(seq 1 25); do
  sleep 0.2
  after=$(bright depois)
  [ "$after" -gt 500 ] && break
done
sleep 0.3
import -window root "$out/ecra.png"
kill $dump 2>/dev/null || true
echo "pixels claros na projeção: antes do GO $before, depois $after"
echo "resposta:"; cat "$out/resposta.txt"
[ "$before" -lt 100 ] || { echo "a projeção não estava às escuras antes do GO"; exit 1; }
[ "$after" -gt 500 ] || { echo "o GO não pôs a legenda na projeção"; exit 1; }
grep -q '/ombrel/reply/ombrel/go' "$out/resposta.txt" && grep '/ombrel/reply/ombrel/go' "$out/resposta.txt" | grep -q '"status":"ok"' \
  && grep '/ombrel/reply/ombrel/go' "$out/resposta.txt" | grep -q 'PRIMEIRA LEGENDA BEM GRANDE' \
  || { echo "a resposta ao GO não diz que a legenda está no ar"; exit 1; }
echo "GO por OSC: legenda na projeção e na resposta"
INNER
exec xvfb-run -a -s '-screen 0 3840x1080x24 -noreset' bash "$inner" "$exe" "$out"
