#!/usr/bin/env bash
# Remakes the presentations in this folder: pptxgenjs (with officecrypto-tool
# for the password) through make_fixtures.js, then LibreOffice's own writing
# of some of them, and one archive with a part twice. Needs node, npm,
# soffice and python3; the packages go into a temporary folder, so the tests
# never need npm.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$work" && npm init -y >/dev/null && npm install --silent --no-audit --no-fund pptxgenjs@4.0.1 officecrypto-tool@0.0.19 >/dev/null)
NODE_PATH="$work/node_modules" node "$here/make_fixtures.js" "$here"

# LibreOffice reads the pptxgenjs files and writes its own.
export HOME="$work/home"
mkdir -p "$HOME" "$work/lo"
convert() { # source, filter, target
    soffice --headless --convert-to "$2" --outdir "$work/lo" "$here/$1" >/dev/null 2>&1
    mv "$work/lo/${1%.*}.${2%%:*}" "$here/$3"
}
convert pptxgenjs_breaks.pptx pptx libreoffice_breaks.pptx
convert pptxgenjs_plain.pptx pptx libreoffice_plain.pptx
convert pptxgenjs_plain.pptx ppt libreoffice_old.ppt

# A second entry of the same name, with other text: readers disagree on
# which one counts (Python's zipfile writes it, with a warning).
/usr/bin/env python3 - "$here/pptxgenjs_plain.pptx" "$here/pptxgenjs_duplicate.pptx" <<'PY'
import shutil, sys, warnings, zipfile
source, target = sys.argv[1], sys.argv[2]
shutil.copyfile(source, target)
with zipfile.ZipFile(source) as z:
    slide = z.read('ppt/slides/slide2.xml').decode('utf-8')
warnings.simplefilter('ignore')
with zipfile.ZipFile(target, 'a', zipfile.ZIP_DEFLATED) as z:
    info = zipfile.ZipInfo('ppt/slides/slide2.xml', (2026, 1, 1, 12, 0, 0))
    z.writestr(info, slide.replace('Toreador', 'Outro'), zipfile.ZIP_DEFLATED)
PY
