#pragma once

// Packs the frames of one sheet into page images: each frame trimmed to its visible pixels (unless told
// not to), its edge pixels repeated around it, and placed by a fixed order (tallest first, then widest,
// then by name), so the same frames always give the same page. Writes the engine's property-list sheet
// (format 3) and the text atlas that skeletons read.

#include "tools/common/PngFile.h"
#include "tools/sheet_packer/SheetManifest.h"

#include <functional>
#include <string>
#include <vector>

namespace sheetpacker {

// Pixel sizes and positions on the page.
struct PackedFrame {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The untrimmed size and where the trimmed rectangle lies in it (left, top).
    int sourceWidth = 0;
    int sourceHeight = 0;
    int trimLeft = 0;
    int trimTop = 0;
};

struct Page {
    std::string name; // "gfx/tileset", or "gfx/missions2" for a split sheet
    kmtools::RgbaImage image;
    std::vector<PackedFrame> frames;
};

// The picture of a frame at a scale (1 or 2): exactly the frame's size in points times the scale.
using FramePictureSource =
    std::function<bool(const FrameEntry& frame, int scale, kmtools::RgbaImage* picture, std::string* error)>;

// Neither side of a page may exceed this many pixels.
constexpr int kMaximumPageSide = 2048;

// The pages of one sheet at a scale: one page, or the sheet's hd-pages at scale 2. False, with the reason
// in *error, for a frame whose picture is missing or of the wrong size, or frames that do not fit on a
// page of kMaximumPageSide pixels square.
bool packSheet(const SheetManifest& manifest, const std::string& sheetName, int scale,
               const FramePictureSource& pictures, std::vector<Page>* pages, std::string* error);

// The names of the pages a sheet has at a scale, as packSheet names them.
std::vector<std::string> pageNames(const SheetEntry& sheet, int scale);

// The engine's property-list sheet of a page, frames in name order.
std::string propertyListText(const Page& page);
// The text atlas of a page ("<page>.png", size, format, then one region per frame).
std::string atlasText(const Page& page);

} // namespace sheetpacker
