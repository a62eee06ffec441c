#!/usr/bin/env bash
# Signs a release of the program for the update server and prints its
# manifest (latest.json) on standard output.
#
#   scripts/sign-update.sh SECRET_KEY PROGRAM VERSION URL [TARGET] [NOTES_FILE]
#
# The signature's trusted comment is "ombrel VERSION TARGET" (TARGET defaults
# to linux-x86_64): the program installs a download only when that signed
# comment names the very version and target the manifest offers, so an older
# signed build cannot be served as a new one. minisign asks for the key's
# password unless the key was made without one (-W).
set -euo pipefail
[ $# -ge 4 ] || { sed -n '2,11p' "$0" >&2; exit 2; }
key=$1 program=$2 version=$3 url=$4 target=${5:-linux-x86_64} notes=${6:-}
case "$version" in *[!0-9A-Za-z.-]*|'') echo "versão inválida: $version" >&2; exit 2 ;; esac
minisign -S -s "$key" -m "$program" -t "ombrel $version $target" >/dev/null
python3 - "$program" "$version" "$url" "$target" "$notes" <<'PY'
import base64, datetime, json, os, sys
program, version, url, target, notes = sys.argv[1:]
print(json.dumps({
    "version": version,
    "notes": open(notes, encoding="utf-8").read() if notes else "",
    "pub_date": datetime.date.today().isoformat(),
    "platforms": {target: {"url": url, "size": os.path.getsize(program),
                           "signature": base64.b64encode(open(program + ".minisig", "rb").read()).decode()}},
}, ensure_ascii=False, indent=2))
PY
