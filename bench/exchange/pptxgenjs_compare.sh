#!/usr/bin/env bash
# The whole-process export of a 1000-surtitle script by `ombrel export --pptx`
# against pptxgenjs 3.12 (Node) writing the same slides: cover, one slide per
# number 5 by 5 (two lines and a note where a surtitle has that number, empty
# and hidden where none has), as `ombrel export` lays them out. pptxgenjs is
# installed into a temporary folder for this comparison only.
#   bench/exchange/pptxgenjs_compare.sh [BUILD_DIR] [RUNS]
# OMBREL_CLI=/path/to/ombrel measures another build of the tool.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
runs=${2:-9}
cli=${OMBREL_CLI:-$build/bin/ombrel}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/../startup/make_script.py" 1000 "$work/Carmen.ombrel"
(cd "$work" && npm init -y >/dev/null && npm install --silent --no-audit --no-fund pptxgenjs@3.12.0 >/dev/null)
cat > "$work/write.js" <<'JS'
const pptxgen = require("pptxgenjs");
const fs = require("fs");
const text = fs.readFileSync(process.argv[2], "utf8");
// The surtitles in order: blocks between blank lines; "#!" blocks are hidden.
const slides = new Map();
let n = 0;
for (const block of text.split(/\n\n+/)) {
  const lines = block.split("\n").filter((l) => l && !l.startsWith("#=") && !l.startsWith("# "));
  if (!lines.length || lines[0] === "[TIRA]") continue;
  n += 1;
  const hidden = lines[0].startsWith("#!");
  slides.set(5 * n, { lines: hidden ? [lines[0].slice(3)] : lines.map((l) => l.replace(/^-/, "")), hidden });
}
const pres = new pptxgen();
pres.title = "Carmen";
pres.addSlide().addText("Carmen", { x: 0.5, y: 0.5, w: 9, h: 1 });
const last = 5 * n;
for (let k = 2; k <= last; k++) {
  const s = pres.addSlide();
  const item = slides.get(k);
  if (item) {
    s.addText(item.lines.join("\n"), { x: 0.5, y: 4, w: 9, h: 1.5, fontSize: 32, bold: false });
    s.addNotes("Legenda " + k);
  }
  if (!item || item.hidden) s.hidden = true;
}
pres.writeFile({ fileName: process.argv[3] }).then(() => {});
JS
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
ms() { local t0 t1; t0=$(date +%s%N); "$@" >/dev/null; t1=$(date +%s%N); echo $(( (t1 - t0) / 1000000 )); }
: > "$work/ombrel.ms"; : > "$work/pptxgenjs.ms"
for _ in 1; do # one uncounted round
  "$cli" export --pptx "$work/Carmen.ombrel" -o "$work/o.pptx" >/dev/null
  node "$work/write.js" "$work/Carmen.ombrel" "$work/p.pptx" >/dev/null
done
for _ in $(seq "$runs"); do
  ms "$cli" export --pptx "$work/Carmen.ombrel" -o "$work/o.pptx" >> "$work/ombrel.ms"
  ms node "$work/write.js" "$work/Carmen.ombrel" "$work/p.pptx" >> "$work/pptxgenjs.ms"
done
o=$(median < "$work/ombrel.ms"); p=$(median < "$work/pptxgenjs.ms")
echo "workload: 1000 surtitles, $(unzip -l "$work/o.pptx" | grep -c 'ppt/slides/slide') slides; $runs alternated runs, whole processes"
echo "ombrel export --pptx: median $o ms ($(stat -c %s "$work/o.pptx") bytes)"
echo "pptxgenjs 3.12:       median $p ms ($(stat -c %s "$work/p.pptx") bytes, $(unzip -l "$work/p.pptx" | grep -c 'ppt/slides/slide') slides)"
awk -v o="$o" -v p="$p" 'BEGIN { printf "ombrel is %.1fx faster\n", p / o }'
