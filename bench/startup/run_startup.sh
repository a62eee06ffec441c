#!/usr/bin/env bash
# Start-up to a visible window, timed from the X server (see frame_watch.cpp):
# an empty Qt window built in this tree, the editor on its welcome screen and
# the editor opening a script of 120 surtitles, started in turn under one Xvfb.
#   bench/startup/run_startup.sh [BUILD_DIR] [RUNS]
# OMBREL_EDITOR=/path/to/ombrel-vadoduzi measures another build of the editor.
# OMBREL_SHOTS=DIR keeps each program's first picture (PPM) in DIR.
# Where the editor's own time goes: OMBREL_START_TIMES=1 makes it print each
# step of its start (OMBREL_START_TIMES=quit also ends it at the first frame,
# for perf record).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
runs=${2:-7}
editor=${OMBREL_EDITOR:-$build/bin/ombrel-vadoduzi}
work=$(mktemp -d)
# The settings and the runtime folder live in $work only, and go with it,
# also when the run is interrupted.
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
mkdir -m 700 "$work/run" "$work/data"
python3 "$here/make_script.py" 120 "$work/Carmen.ombrel"
shots=()
[ -n "${OMBREL_SHOTS:-}" ] && shots=(--shots "$OMBREL_SHOTS")
env=(env XDG_RUNTIME_DIR="$work/run" OMBREL_DATA_DIR="$work/data")
echo "editor: $editor"
echo "screen: Xvfb 1920x1080x24, no window manager; settings kept between runs (as a user's)"
xvfb-run -a -s '-screen 0 1920x1080x24' "$build/bench/bench_startup_frame_watch" "${shots[@]}" "$runs" \
  empty "${env[*]} $build/bench/bench_startup_empty_window" \
  welcome "${env[*]} $editor" \
  script120 "${env[*]} $editor $work/Carmen.ombrel"
