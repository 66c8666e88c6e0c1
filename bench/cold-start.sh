#!/usr/bin/env bash
# Cold start: the wall time from exec to the end of a one-frame headless run of the game, against the
# trivial SDL2 + EGL program (bench/platform/linux/TrivialWindow.cpp) that only opens its window and
# swaps once. The two run in turn, in a random order each round; the medians, their ratio and the
# shared libraries each program loads are printed.
#   bench/cold-start.sh [BUILD_DIR [ROUNDS]]    (BUILD_DIR defaults to build/bench, ROUNDS to 21)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/bench}
rounds=${2:-21}
game=$build/kestrelmoor
trivial=$build/bench/platform/linux/TrivialWindow
for program in "$game" "$trivial"; do
  [ -x "$program" ] || { echo "cold-start: $program is not built" >&2; exit 1; }
done

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
game_run=("$game" --headless --frames 1 --data-dir "$data" --resources "$build/resources")
trivial_run=("$trivial" --headless)

microseconds() {  # command...: the wall time of one run, in microseconds
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || { echo "cold-start: $1 failed" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", v[int((NR + 1) / 2)] / 1000 }'; }

# The first runs fill the page cache; they are not counted.
microseconds "${game_run[@]}" >/dev/null
microseconds "${trivial_run[@]}" >/dev/null
game_times=()
trivial_times=()
for ((round = 0; round < rounds; ++round)); do
  if ((RANDOM % 2)); then
    game_times+=("$(microseconds "${game_run[@]}")")
    trivial_times+=("$(microseconds "${trivial_run[@]}")")
  else
    trivial_times+=("$(microseconds "${trivial_run[@]}")")
    game_times+=("$(microseconds "${game_run[@]}")")
  fi
done

libraries() { LD_DEBUG=libs "$@" 2>&1 >/dev/null | grep -c 'calling init:' || true; }

game_median=$(printf '%s\n' "${game_times[@]}" | median)
trivial_median=$(printf '%s\n' "${trivial_times[@]}" | median)
echo "cold start over $rounds rounds (median wall time, LP_NUM_THREADS=$LP_NUM_THREADS):"
echo "  game one headless frame: $game_median ms, $(libraries "${game_run[@]}") shared libraries loaded"
echo "  trivial SDL2 + EGL program: $trivial_median ms, $(libraries "${trivial_run[@]}") shared libraries loaded"
awk -v g="$game_median" -v t="$trivial_median" 'BEGIN { printf "  ratio %.2f\n", g / t }'
