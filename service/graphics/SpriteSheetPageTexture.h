#pragma once

// Loads the image a sheet file names for its page. Main thread only.

#include "service/graphics/TextAtlasReader.h"

#include <string>

namespace gannet {
class GNTexture2D;
} // namespace gannet

namespace mvutil {

// The image is looked up in the folder of the sheet file and made in the given pixel format; the default
// format is restored afterwards. Null when the name could lead out of the resource folders (logged) or
// the image cannot be loaded.
gannet::GNTexture2D* loadSheetPageTexture(const std::string& imageName, const std::string& sheetPath,
                                          TextAtlasFormat format);

} // namespace mvutil
