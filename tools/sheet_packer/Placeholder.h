#pragma once

// The picture of a frame that has no art yet: a tinted plate with its name written on it, so that a
// missing drawing is seen at once and named on screen.

#include "tools/common/GlyphPainter.h"
#include "tools/common/PngFile.h"

#include <string>

namespace sheetpacker {

// A plate of the given pixel size; its tint follows from the name, so it stays the same from build to build.
kmtools::RgbaImage drawPlaceholder(const std::string& name, int width, int height, kmtools::GlyphPainter& painter);

} // namespace sheetpacker
