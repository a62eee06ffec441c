#!/usr/bin/env bash
# Builds every libFuzzer target with clang (address and undefined-behaviour
# sanitizers on) and runs them side by side for a given time each.
#   scripts/fuzz.sh [seconds per target (300)] [targets at once (4)] [target ...]
# Targets are named without "fuzz_" (marks_file, profile_file, ...); none
# named: all of them. Each run starts from the seeds in fuzz/corpus/<target>/
# and from what earlier runs found in fuzz-out/<target>/corpus/; a crash is
# saved in fuzz-out/<target>/ and its log in fuzz-out/<target>/log.
# Inputs go up to 1 MB so that nesting and size faults are reachable; the
# fuzzer grows its inputs slowly (tens of kilobytes in an hour), and
# OMBREL_FUZZ_ARGS=-len_control=0 makes it try any length from the start.
# OMBREL_FUZZ_ARGS is handed to every fuzzer as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
export CCACHE_BASEDIR=$ROOT
BUILD=${OMBREL_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}
OUT=${OMBREL_FUZZ_OUT:-$ROOT/fuzz-out}
EACH=${1:-300}; AT_ONCE=${2:-4}
shift $(( $# < 2 ? $# : 2 ))
. "$ROOT/scripts/clang-tools.sh"
install_clang

if [ ! -f "$BUILD/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DOMBREL_FONTS_DIR="$ROOT/.deps/fonts" -DOMBREL_FUZZ=ON >/dev/null
fi
cmake --build "$BUILD" --target fuzzers -- -j"${OMBREL_JOBS:-$(nproc)}"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$BUILD"/fuzz/fuzz_*; do
    [ -f "$exe" ] && [ -x "$exe" ] && targets+=("$(basename "$exe" | sed 's/^fuzz_//')")
  done
fi

run_one() {
  local name=$1 dir=$OUT/$1
  mkdir -p "$dir/corpus"
  local seeds=(); [ -d "$ROOT/fuzz/corpus/$name" ] && seeds=("$ROOT/fuzz/corpus/$name")
  "$BUILD/fuzz/fuzz_$name" -max_len=1048576 -max_total_time="$EACH" -rss_limit_mb=4096 -timeout=30 \
    -print_final_stats=1 -artifact_prefix="$dir/" ${OMBREL_FUZZ_ARGS:-} "$dir/corpus" "${seeds[@]}" >"$dir/log" 2>&1
}

echo "==> ${#targets[@]} alvos, ${EACH} s cada, ${AT_ONCE} de cada vez; resultados em $OUT"
running=0
for name in "${targets[@]}"; do
  [ -f "$BUILD/fuzz/fuzz_$name" ] || { echo "sem alvo fuzz_$name" >&2; exit 2; }
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$AT_ONCE" ]; then wait -n || true; running=$((running - 1)); fi
done
wait || true
found=0
for name in "${targets[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$OUT/$name/log" | grep -o '[0-9]*$' || echo "?")
  faults=$(find "$OUT/$name" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'slow-unit-*' \) | wc -l)
  echo "$name: ${runs} entradas, ${faults} falhas"
  found=$((found + faults))
done
# A fault found stays in fuzz-out/ until it is fixed and its file removed.
[ "$found" -eq 0 ] || { echo "==> falhas em fuzz-out/<alvo>/ (ver o log de cada alvo)" >&2; exit 1; }
