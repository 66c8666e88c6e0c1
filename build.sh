#!/usr/bin/env bash
# The project's one entry point: ./build.sh run | test | bench
set -euo pipefail
cd "$(dirname "$0")"

jobs=$(nproc 2>/dev/null || echo 2)

configure() {  # folder, cmake options...
  local dir=$1; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  fi
}

case "${1:-run}" in
  run)
    tools/setup.sh
    configure build/release -DCMAKE_BUILD_TYPE=Release -DKM_BUILD_TESTS=OFF -DKM_BUILD_BENCHMARKS=OFF
    cmake --build build/release --target kestrelmoor -j "$jobs"
    shift || true
    exec build/release/kestrelmoor "$@"
    ;;
  test)
    tools/setup.sh
    configure build/test -DCMAKE_BUILD_TYPE=Debug -DKM_SANITIZE=ON -DKM_BUILD_BENCHMARKS=OFF
    cmake --build build/test -j "$jobs"
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
    ctest --test-dir build/test --output-on-failure -j "$jobs"
    ;;
  bench)
    tools/setup.sh
    configure build/bench -DCMAKE_BUILD_TYPE=Release -DKM_BUILD_TESTS=OFF
    cmake --build build/bench -j "$jobs"
    for b in build/bench/bench/*; do [ -x "$b" ] && [ -f "$b" ] && "$b"; done
    ;;
  *)
    echo "usage: ./build.sh [run [game options] | test | bench]" >&2
    exit 2
    ;;
esac
