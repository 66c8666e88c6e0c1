#!/usr/bin/env python3
"""The include graph between the game's folders (src/<folder>/), measured against their layering.

  tools/src_layers.py            prints the figures and every include that runs up the layers
  tools/src_layers.py --check    also fails when object/ or level/ include a folder above them, or when
                                 they and another folder include each other
  --figures                      prints only the figures and the faults (what ./build.sh test shows)

LAYERS lists the folders lowest first; a folder may include itself and the folders below it. The order
is the one README.md gives.
"""
import os
import re
import sys
from collections import defaultdict

LAYERS = ["object", "level", "util", "profile", "audio", "rules", "map", "BackgroundMap", "units", "sprite", "combat",
          "players", "hud", "script", "services", "menus", "scenes", "app"]
# The object model and the level tables include nothing from the folders above them.
FOUNDATIONS = ["object", "level"]

INCLUDE = re.compile(r'^\s*#\s*include\s*"src/([A-Za-z_]+)/')


def layer_of(folder):
    return LAYERS.index(folder) if folder in LAYERS else None


def scan(root):
    """Maps (from folder, to folder) to the list of 'file: header' lines that make the edge."""
    edges = defaultdict(list)
    for folder in sorted(os.listdir(root)):
        path = os.path.join(root, folder)
        if not os.path.isdir(path):
            continue
        for directory, _, files in os.walk(path):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                file_path = os.path.join(directory, name)
                with open(file_path, encoding="utf-8", errors="replace") as source:
                    for line in source:
                        match = INCLUDE.match(line)
                        if match and match.group(1) != folder:
                            header = line.split('"')[1]
                            edges[(folder, match.group(1))].append(
                                f"{os.path.relpath(file_path, os.path.dirname(root))}: {header}")
    return edges


def main():
    check = "--check" in sys.argv[1:]
    figures_only = "--figures" in sys.argv[1:]
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    root = os.path.normpath(root)
    folders = sorted(f for f in os.listdir(root) if os.path.isdir(os.path.join(root, f)))
    edges = scan(root)

    unknown = [f for f in folders if layer_of(f) is None]
    if unknown:
        print(f"src_layers: folders without a layer: {', '.join(unknown)} (add them to LAYERS)")
        return 1

    pairs = {tuple(sorted(edge)) for edge in edges}
    mutual = sorted({tuple(sorted(edge)) for edge in edges if (edge[1], edge[0]) in edges})
    upward = sorted((edge for edge in edges if layer_of(edge[1]) > layer_of(edge[0])),
                    key=lambda e: (layer_of(e[0]), layer_of(e[1])))
    possible = len(folders) * (len(folders) - 1) // 2

    print(f"folders: {len(folders)}; folder pairs with an include: {len(pairs)} of {possible} "
          f"({len(edges)} one-way includes of {2 * possible})")
    print(f"up-include pairs: {len(upward)}; pairs that include each other: {len(mutual)}")
    if not figures_only:
        for low, high in mutual:
            print(f"  {low} <-> {high}")
        for edge in upward:
            print(f"  up {edge[0]} -> {edge[1]} ({len(edges[edge])} includes)")
            for line in edges[edge]:
                print(f"      {line}")

    if not check:
        return 0
    faults = [f"{low} includes {high}" for low, high in upward if low in FOUNDATIONS]
    faults += [f"{a} and {b} include each other" for a, b in mutual if a in FOUNDATIONS or b in FOUNDATIONS]
    if faults:
        print("src_layers: the object model and the level tables must not depend on folders above them:")
        for fault in faults:
            print(f"  {fault}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
