#!/usr/bin/env bash
# Builds the application and its tests with clang under the address and
# undefined-behaviour sanitizers, in their own build folder, and runs the
# whole test suite there.
#   scripts/sanitize.sh [ctest arguments, e.g. -R marks]
#
# What is checked: memory faults (out of bounds, use after free, double free)
# and undefined behaviour, including numbers converted to an integer type too
# small for them (float-cast-overflow) and signed overflow; the first one
# stops the test. Left out: `vptr` and `function`, which report Qt itself (its
# classes and signal connections are not built with the sanitizer), and
# `implicit-conversion`, which is not undefined behaviour and flags every
# qsizetype handed to an int in Qt's own headers. Leaks are not checked
# (fontconfig and Qt keep their caches to the end); OMBREL_LEAKS=1 turns it on.
# Strict string checks are off: with them libxkbcommon-x11 is reported at
# every start on an X display for a strndup that stops at its zero byte.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
export CCACHE_BASEDIR=$ROOT
BUILD=${OMBREL_SANITIZE_BUILD_DIR:-$ROOT/build-sanitize}
JOBS=${OMBREL_JOBS:-$(nproc)}
. "$ROOT/scripts/clang-tools.sh"
install_clang
"$ROOT/ombrel.sh" deps

SAN="-fsanitize=address,undefined -fno-sanitize=vptr,function -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f "$BUILD/build.ninja" ]; then
  # Debug keeps the library assertions (nlohmann's among them); -O1 keeps the
  # suite's run time within reach.
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DCMAKE_C_FLAGS="$SAN" -DCMAKE_CXX_FLAGS="$SAN" \
    -DCMAKE_EXE_LINKER_FLAGS="$SAN" -DCMAKE_SHARED_LINKER_FLAGS="$SAN" \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DOMBREL_FONTS_DIR="$ROOT/.deps/fonts" >/dev/null
fi
cmake --build "$BUILD" -- -j"$JOBS"

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}; chmod 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=${OMBREL_LEAKS:-0}:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# The sanitizers make the suite several times slower.
cd "$BUILD" && ctest --output-on-failure --timeout 900 -j"$JOBS" "$@"
