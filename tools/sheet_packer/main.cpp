// Build-time tool: packs one sprite sheet of the sheet manifest at x1 and x2.
//
//   sheet_packer <manifest> <picture folder> <placeholder font> <output folder> <sheet>
//
// Frame pictures are read from <picture folder>/x1 and /x2, <sheet>/<frame file name>.png (the build
// draws them from the SVG sources); frames without a source are drawn as labelled placeholders. Writes
// <output folder>/<page>.png and .plist (x1) and <output folder>/gfx-hd/<page>.png and .plist (x2), and
// the sheet's skeleton atlas text in both folders when the manifest names one.

#include "tools/common/GlyphPainter.h"
#include "tools/common/OutputFile.h"
#include "tools/sheet_packer/Placeholder.h"
#include "tools/sheet_packer/SheetPacker.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

bool readText(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    *text = contents.str();
    return static_cast<bool>(in);
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool writeOutput(const std::string& path, const std::string& bytes) {
    std::string error;
    if (!kmtools::makeFolders(folderOf(path)) || !kmtools::writeFileReplacing(path, bytes, &error)) {
        std::fprintf(stderr, "sheet_packer: %s\n", error.empty() ? path.c_str() : error.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr,
                     "usage: sheet_packer <manifest> <picture folder> <placeholder font> <output folder> <sheet>\n");
        return 2;
    }
    const std::string manifestPath = argv[1];
    const std::string pictureFolder = argv[2];
    const std::string outputFolder = argv[4];
    const std::string sheetName = argv[5];

    std::string text;
    std::string error;
    sheetpacker::SheetManifest manifest;
    if (!readText(manifestPath, &text)) {
        std::fprintf(stderr, "sheet_packer: %s: cannot read\n", manifestPath.c_str());
        return 1;
    }
    if (!sheetpacker::parseSheetManifest(text, manifestPath, &manifest, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const sheetpacker::SheetEntry* sheet = manifest.findSheet(sheetName);
    if (!sheet) {
        std::fprintf(stderr, "sheet_packer: %s: no sheet %s\n", manifestPath.c_str(), sheetName.c_str());
        return 1;
    }
    kmtools::GlyphPainter painter;
    if (!painter.open(argv[3], &error)) {
        std::fprintf(stderr, "sheet_packer: %s\n", error.c_str());
        return 1;
    }
    const sheetpacker::FramePictureSource pictures = [&](const sheetpacker::FrameEntry& frame, int scale,
                                                         kmtools::RgbaImage* picture, std::string* reason) {
        if (frame.source == "-") {
            *picture = sheetpacker::drawPlaceholder(frame.name, frame.widthPoints * scale,
                                                    frame.heightPoints * scale, painter);
            return true;
        }
        const std::string path = pictureFolder + "/x" + std::to_string(scale) + "/" + frame.sheet + "/" +
                                 sheetpacker::frameFileName(frame.name) + ".png";
        return kmtools::readPng(path, picture, reason);
    };

    for (int scale : {1, 2}) {
        std::vector<sheetpacker::Page> pages;
        if (!sheetpacker::packSheet(manifest, sheetName, scale, pictures, &pages, &error)) {
            std::fprintf(stderr, "%s: %s\n", manifestPath.c_str(), error.c_str());
            return 1;
        }
        const std::string folder = scale == 2 ? outputFolder + "/gfx-hd" : outputFolder;
        std::string atlas;
        for (const sheetpacker::Page& page : pages) {
            std::string png;
            if (!kmtools::encodePng(page.image, &png) || !writeOutput(folder + "/" + page.name + ".png", png) ||
                !writeOutput(folder + "/" + page.name + ".plist", sheetpacker::propertyListText(page))) {
                return 1;
            }
            atlas += sheetpacker::atlasText(page);
        }
        if (!sheet->atlas.empty() && !writeOutput(folder + "/" + sheet->atlas, atlas)) {
            return 1;
        }
    }
    return 0;
}
