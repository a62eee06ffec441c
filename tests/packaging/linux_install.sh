#!/usr/bin/env bash
# What `cmake --install` puts on a Linux desktop is valid for the desktop's
# own tools, and a script is known by its type and opened by the editor.
# $1: the build folder.
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root/dest cmake --install "$build" --prefix /usr >/dev/null
share=$root/dest/usr/share

for f in bin/ombrel bin/ombrel-vadoduzi bin/ombrel-duvarivozeza share/man/man1/ombrel.1.gz \
         share/icons/hicolor/scalable/apps/pt.ombrel.vadoduzi.svg \
         share/icons/hicolor/256x256/apps/pt.ombrel.duvarivozeza.png \
         share/icons/hicolor/48x48/mimetypes/application-x-ombrel.png; do
  [ -s "$root/dest/usr/$f" ] || { echo "falta $f"; exit 1; }
done
desktop-file-validate "$share"/applications/*.desktop
appstreamcli validate --no-net --pedantic "$share"/metainfo/*.xml >/dev/null
zcat "$share/man/man1/ombrel.1.gz" | grep -q '^\.TH OMBREL 1'

# The file type and its handler, as a desktop session sees them.
export XDG_DATA_HOME=$root/home/share XDG_CONFIG_HOME=$root/home/config XDG_CURRENT_DESKTOP=GNOME
mkdir -p "$XDG_DATA_HOME/mime/packages" "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME"
cp "$share"/mime/packages/*.xml "$XDG_DATA_HOME/mime/packages/"
update-mime-database "$XDG_DATA_HOME/mime"
cp "$share"/applications/*.desktop "$XDG_DATA_HOME/applications/"
update-desktop-database "$XDG_DATA_HOME/applications"
printf '#%% Formato: 2\n\nUm\n' > "$root/A Traviata ção.ombrel"
printf '\xef\xbb\xbf#%% Formato: 2\n\nUm\n' > "$root/sem extensão"
printf 'só texto\n' > "$root/nota.ombrel.txt"
check() {
  local got; got=$(xdg-mime query filetype "$1")
  [ "$got" = "$2" ] || { echo "$(basename "$1"): $got, esperava $2"; exit 1; }
}
check "$root/A Traviata ção.ombrel" application/x-ombrel
check "$root/sem extensão" application/x-ombrel
check "$root/nota.ombrel.txt" text/plain
[ "$(xdg-mime query default application/x-ombrel)" = pt.ombrel.vadoduzi.desktop ]
echo ok
