#!/usr/bin/env bash
# Cold start: the wall time from exec to the end of a one-frame headless run of the game, against the
# trivial SDL2 + EGL program (bench/platform/linux/TrivialWindow.cpp) that only opens its window and
# swaps once. The two run in turn, in a random order each round; the medians of wall and CPU time, their
# ratios and the shared libraries each program loads are printed.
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

# One run: its wall time and its CPU time (user and system), in milliseconds, on one line.
timed_run() {
  local times
  times=$(mktemp)
  /usr/bin/time -f '%e %U %S' -o "$times" "$@" >/dev/null 2>&1 || { echo "cold-start: $1 failed" >&2; exit 1; }
  awk '{ printf "%.0f %.0f\n", $1 * 1000, ($2 + $3) * 1000 }' "$times"
  rm -f "$times"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The first runs fill the page cache; they are not counted.
timed_run "${game_run[@]}" >/dev/null
timed_run "${trivial_run[@]}" >/dev/null
game_times=()
trivial_times=()
for ((round = 0; round < rounds; ++round)); do
  if ((RANDOM % 2)); then
    game_times+=("$(timed_run "${game_run[@]}")")
    trivial_times+=("$(timed_run "${trivial_run[@]}")")
  else
    trivial_times+=("$(timed_run "${trivial_run[@]}")")
    game_times+=("$(timed_run "${game_run[@]}")")
  fi
done

libraries() { LD_DEBUG=libs "$@" 2>&1 >/dev/null | grep -c 'calling init:' || true; }

column() { printf '%s\n' "${@:2}" | awk -v c="$1" '{ print $c }' | median; }
game_wall=$(column 1 "${game_times[@]}")
game_cpu=$(column 2 "${game_times[@]}")
trivial_wall=$(column 1 "${trivial_times[@]}")
trivial_cpu=$(column 2 "${trivial_times[@]}")
echo "cold start over $rounds rounds (medians, LP_NUM_THREADS=$LP_NUM_THREADS):"
echo "  game, one headless frame: $game_wall ms wall, $game_cpu ms CPU," \
  "$(libraries "${game_run[@]}") shared libraries loaded"
echo "  trivial SDL2 + EGL program: $trivial_wall ms wall, $trivial_cpu ms CPU," \
  "$(libraries "${trivial_run[@]}") shared libraries loaded"
awk -v gw="$game_wall" -v tw="$trivial_wall" -v gc="$game_cpu" -v tc="$trivial_cpu" \
  'BEGIN { printf "  ratio %.2f wall, %.2f CPU\n", gw / tw, gc / tc }'
