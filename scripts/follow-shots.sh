#!/usr/bin/env bash
# Two programs under one Xvfb, the second following the first: screenshots
# of both consoles while following, after the main one is killed and the
# follower has taken over, after an Enter on it, and of the killed one
# started again as a plain main one, which finds it was taken over and follows; then a third copy of the script with one
# surtitle changed, following, to show what it reports.
#   scripts/follow-shots.sh build/bin/ombrel-vadoduzi OUT_FOLDER
set -euo pipefail
exe=$(realpath "$1"); out=$(realpath "$2")
inner=$(mktemp)
cat > "$inner" <<'INNER'
set -euo pipefail
exe=$1; out=$2
work=$(mktemp -d)
script=""
for i in $(seq 1 60); do
  if (( i % 11 == 0 )); then script+="[TIRA]"$'\n\n'; else script+="Legenda $i"$'\n'"com a sua segunda linha"$'\n\n'; fi
done
for p in A B C; do
  mkdir -p "$work/$p/dados" "$work/$p/run" "$work/$p/home"; chmod 700 "$work/$p/run"
  printf '%s' "$script" > "$work/$p/espetaculo.ombrel"
done
sed -i 's/^Legenda 9$/Legenda nove, mudada neste computador/' "$work/C/espetaculo.ombrel"
run() { # name port [follow-port follow-name]
  local p=$1 port=$2; shift 2
  local extra=()
  if [ $# -gt 0 ]; then extra=(--follow "127.0.0.1:$1" --follow-codes "$work/$2/codes.json"); fi
  rm -f "$work/$p/codes.json"
  OMBREL_DATA_DIR="$work/$p/dados" XDG_RUNTIME_DIR="$work/$p/run" HOME="$work/$p/home" OMBREL_UPDATER_URL= \
    "$exe" --present "$work/$p/espetaculo.ombrel" --network "$port" --network-address 127.0.0.1 \
    --codes "$work/$p/codes.json" "${extra[@]}" >/dev/null 2>&1 &
  eval "pid_$p=$!"
  for _ in $(seq 1 100); do [ -f "$work/$p/codes.json" ] && break; sleep 0.1; done
}
win_of() { local w=""; for _ in $(seq 1 50); do w=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | tail -n 1) && [ -n "$w" ] && break; sleep 0.2; done; echo "$w"; }
shot() { xdotool windowraise "$1"; sleep 0.4; import -window "$1" "$out/$2.png"; echo "$out/$2.png"; }
keys() { xdotool windowraise "$1"; xdotool windowfocus --sync "$1"; shift; for k in "$@"; do xdotool key "$k"; sleep 0.35; done; }
run A 8801; winA=$(win_of "$pid_A"); sleep 2.5
run B 8802 8801 A; winB=$(win_of "$pid_B"); sleep 2.5
keys "$winA" Return Return Return Return Return
sleep 0.5
shot "$winA" 1-principal
keys "$winB" Return Return
shot "$winB" 2-seguidor
kill -9 "$pid_A"; sleep 2.5
shot "$winB" 3-tomou-o-lugar
keys "$winB" Return
shot "$winB" 4-enter-depois-de-tomar
run A 8801; winA=$(win_of "$pid_A"); sleep 3
shot "$winA" 5-antigo-principal-segue
run C 8803 8802 B; winC=$(win_of "$pid_C"); sleep 1.2
shot "$winC" 6-guiao-diferente
cp "$work/B/dados/"*.json "$out/" 2>/dev/null || true
ls "$work/A" "$work/B" > "$out/files.txt"
kill "$pid_A" "$pid_B" "$pid_C" 2>/dev/null || true
INNER
xvfb-run -a -s '-screen 0 1920x1080x24' bash "$inner" "$exe" "$out"
