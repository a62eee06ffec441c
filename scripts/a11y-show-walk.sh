#!/usr/bin/env bash
# A show run by keyboard alone under Xvfb with the accessibility bus, writing
# what a screen reader is told at each step: open a script, start the
# presentation (answering the power check if it comes), five surtitles, a
# blackout, a jump, the question to leave and its answer, then the editor's
# own dialogs (go to a surtitle, export, close with changes), counting the
# objects that claim the focus on the way (exactly one). The transcript goes
# to OUT/leitor.txt (default build/a11y-show-walk) with a screenshot of the
# console; it fails when a step is told nothing.
# Needs xvfb, xdotool, imagemagick, dbus, at-spi2-core, python3-pyatspi.
set -euo pipefail
exe=${1:-$PWD/build/bin/ombrel-vadoduzi}
out=${OUT:-$PWD/build/a11y-show-walk}
mkdir -p "$out"
inner=$(mktemp)
cat > "$inner" <<'INNER'
set -euo pipefail
exe=$1; out=$2; here=$3
told=$out/leitor.txt
: > "$told"
/usr/libexec/at-spi-bus-launcher --launch-immediately & bus=$!
sleep 1
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 OMBREL_DATA_DIR=$out/data XDG_RUNTIME_DIR=$(mktemp -d)
rm -rf "$out/data"; mkdir -p "$out/data"
printf '#%% Formato: 2\n#%% Numeração: 5 em 5\n\n#= Título: Carmen\n\nUm\n\nOnde vais, Carmen?\n\nTrês\n\nQuatro\n\nCinco\n\nSeis\n\nSete\n' > "$out/Carmen.ombrel"
/usr/bin/python3 "$here/a11y_listen.py" "$told" & listener=$!
sleep 1
step() { echo "$1" >> "$told"; shift; xdotool key "$@"; sleep 0.8; }
# How many objects say they have the focus: a screen reader trusts one.
focused() { /usr/bin/python3 "$here/a11y_focus_count.py" "$(basename "$exe")" "$told"; }
"$exe" "$out/Carmen.ombrel" & pid=$!
sleep 6
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name 'Vadoduzi' | head -1)"
sleep 0.5
focused
step "Ctrl+Shift+Enter: apresentar" ctrl+shift+Return
sleep 1
# The power check, when this computer may blank its screen: its default presents.
if ! grep -q 'fala:' "$told"; then step "Enter: apresentar, no aviso" Return; fi
for i in 1 2 3 4 5; do step "Enter" Return; done
focused
step "B: blackout" b
step "3 5 Enter: saltar para 35" 3 5 Return
step "Enter" Return
import -window root "$out/consola.png"
step "Esc: sair?" Escape
focused
step "Tab" Tab
step "Enter: sair" Return
# The editor's own dialogs, each read with its question.
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name 'Vadoduzi' | head -1)"
step "Ctrl+L: ir para a legenda" ctrl+l
step "1 0 Enter" 1 0 Return
step "Ctrl+Shift+E: exportar" ctrl+shift+e
step "Esc" Escape
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name 'Vadoduzi' | head -1)"
xdotool key End x
step "Ctrl+W: fechar, com alterações" ctrl+w
step "Esc" Escape
kill "$pid" 2>/dev/null || true
kill "$listener" "$bus" 2>/dev/null || true
cat "$told"
# Exactly one object has the focus each time it was counted.
if grep -E '^  focados: ([02-9]|[1-9][0-9])' "$told"; then echo "mais ou menos de um objeto com o foco"; exit 1; fi
# Every dialog is read with its name (its title or question).
if grep -E '^  diálogo: *(—|$)' "$told"; then echo "diálogo sem nome"; exit 1; fi
# Every step of the show is told something.
awk '/^[^ ]/ { if (step != "" && !said) bad = bad "\n" step; step = $0; said = 0; next } { said = 1 }
     END { if (step != "" && !said) bad = bad "\n" step; if (bad != "") { print "sem nada dito:" bad; exit 1 } }' "$told"
INNER
here=$(cd "$(dirname "$0")" && pwd)
exec xvfb-run -a -s '-screen 0 1920x1080x24 -noreset' dbus-run-session -- bash "$inner" "$exe" "$out" "$here"
