#pragma once

// The sheet manifest: which frames go into which sprite sheet, at what size in points, drawn from which
// source. One line per frame:
//
//   <sheet> <frame name> <width>x<height> <source> [options]
//
// and one line per sheet, before its frames:
//
//   sheet <sheet> [hd-pages=N] [atlas=<file>]
//
// Names with blanks are written in double quotes; "#" starts a comment. The source is an SVG file
// relative to the resource folder, an SVG template ("*.svg.in", filled in with the line's KEY=value
// options), or "-" for a labelled placeholder. Options: "notrim" keeps the transparent border,
// "extrude=N" repeats the edge pixels N times around the frame (default 1).

#include <map>
#include <string>
#include <vector>

namespace sheetpacker {

struct FrameEntry {
    std::string sheet;
    std::string name;
    int widthPoints = 0;
    int heightPoints = 0;
    std::string source; // "-" for a placeholder
    bool trim = true;
    int extrude = 1;
    // Values of a template source, by key.
    std::map<std::string, std::string> templateValues;
    int line = 0;
};

struct SheetEntry {
    std::string name; // "gfx/tileset"
    // Pages of the x2 set: 1 keeps one page named as the sheet; N > 1 splits the frames over pages named
    // as the sheet followed by 1 to N.
    int hdPages = 1;
    // A skeleton atlas text written for the same page ("gfx/artwork.txt"), or "".
    std::string atlas;
    int line = 0;
};

struct SheetManifest {
    std::vector<SheetEntry> sheets;
    std::vector<FrameEntry> frames;

    const SheetEntry* findSheet(const std::string& name) const;
};

// False, with "<file>:<line>: <what>" in *error, for a manifest that cannot be used: unknown options,
// frames of an undeclared sheet, sizes that are not positive, a frame name used twice.
bool parseSheetManifest(const std::string& text, const std::string& fileName, SheetManifest* manifest,
                        std::string* error);

// The file name a frame's pictures are kept under: the name with blanks and slashes replaced by "_".
std::string frameFileName(const std::string& frameName);

} // namespace sheetpacker
