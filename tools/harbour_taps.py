#!/usr/bin/env python3
"""Writes an input file (--input) that plays level 101 from a plain --battle launch with taps.

  tools/harbour_taps.py > tests/fixtures/input/harbour-win.txt
  build/test/kestrelmoor --headless --draw-shots-only --battle 101 --seed 1 --fixed-dt 0.25 \
      --frames 1600 --input tests/fixtures/input/harbour-win.txt --data-dir data

The view moves with every replay of the computer's turn, so each of the player's turns first brings the
camera to one known place: a pinch to the smallest zoom, then a long drag that glides into the map's
clamped corner. In that view a hex's centre on screen is an affine function of its column and row (the map
is tilted by ten degrees; odd rows sit half a column to the right), measured from the units' sprites.

An order is "tap the unit, tap the hex twice": the first tap on a hex shows the path or marks the target,
the second moves or fires. A tap on the void above the map's corner drops the selection. Between turns a
tap on the player's name plate every eight frames moves the turn screens on and does nothing in the map.

ROUNDS holds a winning line for seed 1: each of the player's turns, its first frame and its orders. Each
turn's first frame lies after the replay of the computer's turn has ended (checked with screenshots), and
the computer's answers were read from the saves of runs stopped at each turn. The battle is won in the
computer's turn of the ninth round, when its last land unit falls.
"""
import sys

# Screen points (y down) of hex (0, 0) and of one column and one row in the normalised view.
ORIGIN = (-41.0, 356.75)
COLUMN = (32.7, 5.5)
ROW = (6.0, -25.0)
END_TURN = (456, 75)
NAME_PLATE = (240, 310)
VOID = (100, 30)

# What follows an order: nothing, a tap on the void, or the view brought back (a move makes the camera follow).
DROP_NOTHING, DROP_SELECTION, RENEW_VIEW = 0, 1, 2

# (first frame, [(unit column, unit row, target column, target row, frames to wait, what follows)]). No tap
# follows the last turn's end: the battle is won in the computer's turn after it, and the end scene's
# buttons lie under the name plate.
ROUNDS = [
    (121, []),
    (215, [(5, 9, 7, 9, 16, DROP_NOTHING)]),  # destroyer on destroyer
    (336, [(5, 9, 7, 9, 16, DROP_NOTHING)]),  # and again: it sinks
    (457, [(0, 5, 1, 5, 16, DROP_NOTHING)]),  # fighter on fighter
    # Artillery and tank on the tank that reached the shore: it falls.
    (625, [(0, 5, 1, 5, 16, DROP_NOTHING), (1, 7, 2, 9, 16, DROP_NOTHING), (2, 8, 2, 9, 16, DROP_NOTHING)]),
    # Artillery on the infantry, the tank steps up and finishes it.
    (819, [(1, 7, 3, 7, 16, DROP_SELECTION), (2, 8, 2, 7, 16, DROP_SELECTION), (2, 7, 3, 7, 16, DROP_SELECTION)]),
    # The garrison sets out; the tank waits out of its artillery's reach.
    (1030, []),
    # The tank steps up to the truck (the camera follows it) and fires: the truck falls.
    (1175, [(2, 7, 3, 7, 16, RENEW_VIEW), (3, 7, 4, 6, 16, DROP_SELECTION)]),
    # The tank's move stops one hex short when it sights the artillery; a second move takes it on, and it fires.
    # In the computer's turn the hurt artillery fires at the tank and falls to its answer.
    (1380, [(3, 7, 5, 7, 16, RENEW_VIEW), (4, 7, 5, 7, 16, RENEW_VIEW), (5, 7, 6, 7, 16, DROP_SELECTION)]),
]


def point(column, row):
    half = 0.5 if row % 2 else 0.0
    return (round(ORIGIN[0] + (column + half) * COLUMN[0] + row * ROW[0], 1),
            round(ORIGIN[1] + (column + half) * COLUMN[1] + row * ROW[1], 1))


def tap(lines, frame, x, y, finger=0):
    lines.append(f"{frame} down {finger} {x} {y}")
    lines.append(f"{frame + 1} up {finger} {x} {y}")


def normalise_view(lines, frame):
    """Pinch to the smallest zoom, drag into the corner, drop any selection; returns the next free frame."""
    lines += [f"{frame} down 1 100 160", f"{frame} down 2 380 160"]
    for step, (left, right) in enumerate([(150, 330), (200, 280), (230, 250), (238, 242)]):
        lines += [f"{frame + 1 + step} move 1 {left} 160", f"{frame + 1 + step} move 2 {right} 160"]
    lines += [f"{frame + 5} up 1 238 160", f"{frame + 5} up 2 242 160"]
    drag = frame + 7
    lines.append(f"{drag} down 3 60 60")
    for step in range(1, 6):
        lines.append(f"{drag + step} move 3 {60 + 60 * step} {60 + 40 * step}")
    lines.append(f"{drag + 6} up 3 360 260")
    tap(lines, drag + 12, *VOID)
    return drag + 15


def play(rounds):
    lines = ["# Level 101 won with taps from a plain --battle launch, seed 1: written by tools/harbour_taps.py",
             "60 key back"]
    for index, (start, orders) in enumerate(rounds):
        frame = normalise_view(lines, start)
        for column, row, target_column, target_row, wait, after in orders:
            tap(lines, frame, *point(column, row))
            tap(lines, frame + 4, *point(target_column, target_row))
            tap(lines, frame + 8, *point(target_column, target_row))
            frame += 8 + wait
            if after == DROP_SELECTION:
                tap(lines, frame, *VOID)
                frame += 4
            elif after == RENEW_VIEW:
                frame = normalise_view(lines, frame)
        tap(lines, frame, *END_TURN)
        frame += 8
        while index + 1 < len(rounds) and frame + 2 < rounds[index + 1][0]:
            tap(lines, frame, *NAME_PLATE)
            frame += 8
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    sys.stdout.write(play(ROUNDS))
