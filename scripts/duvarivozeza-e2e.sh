#!/usr/bin/env bash
# The Duvarivozeza end to end on two monitors under Xvfb (a 1920×1080 control
# screen and a 3840×768 LED wall), driven with the real mouse and keyboard:
# drag the area's right handle, type a margin, change the letter, save the
# configuration, quit, start again. A screenshot of both monitors after each
# step goes to OUT (default build/e2e-duvarivozeza).
# Needs xvfb, x11-xserver-utils, xdotool, imagemagick, dbus, python3-pyatspi.
set -euo pipefail
exe=${1:-$PWD/build/src/app/ombrel-duvarivozeza}
out=${OUT:-$PWD/build/e2e-duvarivozeza}
mkdir -p "$out"
inner=$(mktemp)
cat > "$inner" <<'INNER'
set -euo pipefail
exe=$1; out=$2; here=$3
xrandr --setmonitor '*A' 1920/508x1080/286+0+0 screen >/dev/null
xrandr --setmonitor B 3840/1016x768/203+1920+0 none >/dev/null
/usr/libexec/at-spi-bus-launcher --launch-immediately & bus=$!
sleep 1
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 OMBREL_DATA_DIR=$out/data XDG_RUNTIME_DIR=$(mktemp -d)
rm -rf "$out/data" "$out"/*.json "$out"/*.png; mkdir -p "$out/data"
ui() { /usr/bin/python3 "$here/e2e_ui.py" "$@"; }
shot() { sleep 0.8; import -window root "$out/$1.png"; echo "captura: $out/$1.png"; }

"$exe" & pid=$!
sleep 6
shot 01-inicio
ui dump > "$out/arvore.txt" || true
ui values | tee "$out/01-valores.txt"
ui drag-right 25 | tee "$out/02-arrastar.txt"
shot 02-arrastar
ui type "Margem esquerda" 8
shot 03-margem
ui letter "Source Sans 3"
shot 04-letra
ui values | tee "$out/04-valores.txt"
ui save "$out/Configuração CCB – Grande Auditório.json"
shot 05-gravado
ui quit; echo "sair pedido"; shot 05b-sair || true
wait "$pid" || true; echo "programa terminado"
"$exe" & pid=$!
sleep 6
shot 06-de-novo
ui values | tee "$out/06-valores.txt"
kill "$pid"; wait "$pid" || true
kill "$bus" || true
INNER
here=$(cd "$(dirname "$0")" && pwd)
exec xvfb-run -a -s '-screen 0 5760x1080x24 -noreset' dbus-run-session -- bash "$inner" "$exe" "$out" "$here"
