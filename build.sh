#!/usr/bin/env bash
# The project's one entry point: ./build.sh run | test | bench | fuzz
set -euo pipefail
cd "$(dirname "$0")"

# KM_JOBS limits parallel compiles (several builds sharing one machine).
jobs=${KM_JOBS:-$(nproc 2>/dev/null || echo 2)}

# Clones of the project in other folders share ccache's results: paths below the clone are hashed as
# relative ones (debug information may then name the folder of the clone that compiled a file first).
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
# A miss compiles once instead of preprocessing first; precompiled headers are cached too.
export CCACHE_DEPEND=${CCACHE_DEPEND:-1}
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}

configure() {  # folder, cmake options...
  local dir=$1; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  fi
}

have_clang() { command -v clang >/dev/null 2>&1 && command -v clang++ >/dev/null 2>&1; }

# The sanitized build that serves the tests and the fuzz harnesses alike: with clang every library is
# compiled once, instrumented for the fuzzer too, and both link the same objects; with GCC only the tests
# are built and the harnesses are skipped. A tree configured for the other compiler is configured anew.
configure_test() {
  local compiler=(-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DKM_FUZZ=OFF) want=gcc
  if have_clang; then
    compiler=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKM_FUZZ=ON)
    want=clang
  fi
  if [ -f build/test/CMakeCache.txt ] && [ "$(cat build/test/.compiler 2>/dev/null)" != "$want" ]; then
    rm -rf build/test
  fi
  configure build/test -DCMAKE_BUILD_TYPE=Debug -DKM_SANITIZE=ON -DKM_BUILD_BENCHMARKS=OFF "${compiler[@]}"
  echo "$want" > build/test/.compiler
}

# The compiler's heap on huge pages: a fifth less CPU a compile, from fewer page faults and TLB misses
# (glibc takes the hint where the kernel gives huge pages on request; elsewhere nothing changes).
build_test() {
  GLIBC_TUNABLES=${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1 cmake --build build/test -j "$jobs" "$@"
}

# One harness over its scratch corpus; leaves <name>.ok beside its log when it found nothing, and
# <name>.done when it has ended either way.
fuzz_one() {  # harness, name, scratch folder
  local harness=$1 name=$2 scratch=$3 limit=()
  # Every input of these costs a file and large buffers; smaller inputs give them as many runs in their
  # seconds as the others get (the limit stays above their seeds).
  case $name in
    Inflate) limit=(-max_len=512) ;;
    ZipArchive) limit=(-max_len=1024) ;;
  esac
  # Standard output carries the engine's log lines; libFuzzer reports on standard error. An input that
  # makes a parser take more memory than this (an amplification) fails the run; normal inputs of every
  # harness stay far below it.
  if ASAN_OPTIONS=detect_leaks=1 "$harness" -max_total_time=5 -timeout=60 -rss_limit_mb=1024 -close_fd_mask=1 \
      -print_final_stats=0 "${limit[@]}" \
      -artifact_prefix="build/test/findings/$name-" "$scratch/$name" >"$scratch/$name.log" 2>&1; then
    touch "$scratch/$name.ok"
  fi
  touch "$scratch/$name.done"
}

# The tests a CTest run runs now (it starts each as a child of its own); "ended" once it has ended.
running_tests() {  # process id
  local state children
  state=$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null) || state=Z
  if [ "$state" = Z ]; then
    echo ended
    return
  fi
  children=$(cat "/proc/$1/task/$1/children" 2>/dev/null) || children=
  set -- $children
  echo $#
}

# Runs each libFuzzer harness of build/test for a few seconds over a scratch copy of its seeds
# (fuzz/<Name>Fuzz.cpp takes fuzz/corpus/<name>/). Fails when a harness finds a crash, a leak, undefined
# behaviour, a hang or an input that takes too much memory; the input that did it is kept under
# build/test/findings/.
# Given the process id of a CTest run, the harnesses take only the jobs its tests leave free, so that
# they fill the cores the run's last long tests leave idle; their lines come after the run has ended, and
# the run's failure fails this too.
fuzz() {  # [CTest's process id]
  local tests=${1:-} status=0
  if [ "$(cat build/test/.compiler 2>/dev/null)" != clang ]; then
    echo "fuzz: clang not found, fuzz harnesses skipped"
    if [ -n "$tests" ]; then wait "$tests" || status=1; fi
    return $status
  fi
  local scratch harness name corpus started=0 ended running free alone tests_seen=
  [ -z "$tests" ] && tests_seen=1
  local names=()
  scratch=$(mktemp -d)
  mkdir -p build/test/findings
  # The harnesses run side by side, as many at a time as there are build jobs (less the tests running);
  # their lines are printed in a fixed order once all have ended.
  for harness in build/test/fuzz/*Fuzz; do
    [ -x "$harness" ] || continue
    name=$(basename "$harness" Fuzz)
    # Beside a CTest run, a job counts as free once the run has started its tests and the job was free
    # at two looks in a row (between two tests CTest has one child less for a moment).
    free=0
    while :; do
      ended=$(find "$scratch" -maxdepth 1 -name '*.done' | wc -l)
      running=0 alone=1
      [ -n "$tests" ] && running=$(running_tests "$tests")
      if [ "$running" = ended ]; then
        tests_seen=1
        running=0
      elif [ -n "$tests" ]; then
        alone=
      fi
      if [ "$running" -gt 0 ]; then
        tests_seen=1
      fi
      if [ -n "$tests_seen" ] && [ $((started - ended + running)) -lt "$jobs" ]; then
        free=$((free + 1))
      else
        free=0
      fi
      if [ "$free" -ge 2 ] || { [ "$free" -ge 1 ] && [ -n "$alone" ]; }; then
        break
      fi
      sleep 0.2
    done
    names+=("$name")
    corpus=fuzz/corpus/${name,,}
    mkdir -p "$scratch/$name"
    [ -d "$corpus" ] && cp -R "$corpus"/. "$scratch/$name"/
    fuzz_one "$harness" "$name" "$scratch" &
    started=$((started + 1))
  done
  if [ -n "$tests" ]; then wait "$tests" || status=1; fi
  wait || true
  for name in "${names[@]}"; do
    if [ -f "$scratch/$name.ok" ]; then
      echo "fuzz: $name ok"
    else
      echo "fuzz: $name FAILED"
      tail -n 60 "$scratch/$name.log"
      status=1
    fi
  done
  rm -rf "$scratch"
  return $status
}

# Only the platform layer sees the platform layer: a file outside a platform/linux folder that includes a
# header from one fails the test command.
check_platform_seam() {
  local leaks
  leaks=$(grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]*platform/linux[/]' \
      gannet service brisquell src tests bench fuzz tools 2>/dev/null | grep -v '/platform/linux[/]' || true)
  if [ -n "$leaks" ]; then
    echo "platform seam: these files include a platform/linux header from outside that folder:" >&2
    echo "$leaks" >&2
    return 1
  fi
}

# The game's folders depend downward, and its two lowest stay free of everything above them: object/
# includes only object/, level/ only object/ and level/. The tool prints the include graph's figures on
# the way and fails on that rule, and on a folder it has no layer for.
check_src_layers() {
  python3 tools/src_layers.py --check --figures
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
    check_platform_seam
    check_src_layers
    tools/setup.sh
    configure_test
    build_test
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
    # The fuzz step shares the cores with the tests' tail.
    ctest --test-dir build/test --output-on-failure -j "$jobs" &
    fuzz $!
    ;;
  fuzz)
    tools/setup.sh
    configure_test
    if [ "$(cat build/test/.compiler)" = clang ]; then
      build_test --target km_fuzz_harnesses
    fi
    fuzz
    ;;
  bench)
    tools/setup.sh bench
    configure build/bench -DCMAKE_BUILD_TYPE=Release -DKM_BUILD_TESTS=OFF
    cmake --build build/bench -j "$jobs"
    for b in build/bench/bench/*; do [ -x "$b" ] && [ -f "$b" ] && "$b"; done
    ;;
  *)
    echo "usage: ./build.sh [run [game options] | test | bench | fuzz]" >&2
    exit 2
    ;;
esac
