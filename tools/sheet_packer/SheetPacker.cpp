#include "tools/sheet_packer/SheetPacker.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace sheetpacker {

namespace {

using kmtools::RgbaImage;

struct PlacedPicture {
    const FrameEntry* frame = nullptr;
    RgbaImage picture;
    // The visible part of the picture.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int extrude = 0;
    // Top-left corner of the extruded cell on the page.
    int cellX = 0;
    int cellY = 0;

    int cellWidth() const { return width + 2 * extrude; }
    int cellHeight() const { return height + 2 * extrude; }
};

void findVisibleRectangle(PlacedPicture& placed) {
    const RgbaImage& picture = placed.picture;
    int minX = picture.width;
    int minY = picture.height;
    int maxX = -1;
    int maxY = -1;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.at(x, y)[3] != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0) {
        // Nothing visible: one transparent pixel in the middle keeps the frame's size and centre.
        placed.left = picture.width / 2;
        placed.top = picture.height / 2;
        placed.width = 1;
        placed.height = 1;
        return;
    }
    placed.left = minX;
    placed.top = minY;
    placed.width = maxX - minX + 1;
    placed.height = maxY - minY + 1;
}

// Shelves from the top: each row as tall as its first (tallest) cell. Returns the height used, or -1 when
// a cell is wider than the page.
int shelfHeight(std::vector<PlacedPicture*>& order, int pageWidth, bool place) {
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (PlacedPicture* placed : order) {
        if (placed->cellWidth() > pageWidth) {
            return -1;
        }
        if (x + placed->cellWidth() > pageWidth) {
            y += rowHeight;
            x = 0;
            rowHeight = 0;
        }
        if (place) {
            placed->cellX = x;
            placed->cellY = y;
        }
        x += placed->cellWidth();
        rowHeight = std::max(rowHeight, placed->cellHeight());
    }
    return y + rowHeight;
}

void copyPixel(const RgbaImage& from, int fromX, int fromY, RgbaImage& to, int toX, int toY) {
    std::copy_n(from.at(fromX, fromY), 4, to.at(toX, toY));
}

// The visible part of the picture and, around it, its edge pixels repeated `extrude` times.
void drawCell(const PlacedPicture& placed, RgbaImage& page) {
    const int e = placed.extrude;
    for (int y = -e; y < placed.height + e; ++y) {
        for (int x = -e; x < placed.width + e; ++x) {
            const int sourceX = placed.left + std::clamp(x, 0, placed.width - 1);
            const int sourceY = placed.top + std::clamp(y, 0, placed.height - 1);
            copyPixel(placed.picture, sourceX, sourceY, page, placed.cellX + e + x, placed.cellY + e + y);
        }
    }
}

bool packPage(const std::string& pageName, std::vector<PlacedPicture>& pictures, int scale, Page* page,
              std::string* error) {
    std::vector<PlacedPicture*> order;
    for (PlacedPicture& placed : pictures) {
        order.push_back(&placed);
    }
    std::sort(order.begin(), order.end(), [](const PlacedPicture* a, const PlacedPicture* b) {
        if (a->cellHeight() != b->cellHeight()) {
            return a->cellHeight() > b->cellHeight();
        }
        if (a->cellWidth() != b->cellWidth()) {
            return a->cellWidth() > b->cellWidth();
        }
        return a->frame->name < b->frame->name;
    });

    // The power-of-two width that gives the smallest page; on a tie the squarer one.
    int bestWidth = 0;
    int bestHeight = 0;
    int smallestHeightSeen = -1;
    int smallestWidthTried = 0;
    for (int width = 16; width <= kMaximumPageSide; width *= 2) {
        const int used = shelfHeight(order, width, false);
        if (used < 0) {
            continue;
        }
        const int height = std::max(used, 1);
        if (smallestHeightSeen < 0 || height < smallestHeightSeen) {
            smallestHeightSeen = height;
            smallestWidthTried = width;
        }
        if (height > kMaximumPageSide) {
            continue;
        }
        const long long area = static_cast<long long>(width) * height;
        const long long bestArea = static_cast<long long>(bestWidth) * bestHeight;
        if (bestWidth == 0 || area < bestArea ||
            (area == bestArea && std::max(width, height) < std::max(bestWidth, bestHeight))) {
            bestWidth = width;
            bestHeight = height;
        }
    }
    if (bestWidth == 0) {
        std::ostringstream reason;
        reason << pageName << ": the frames do not fit on a page of " << kMaximumPageSide << "x"
               << kMaximumPageSide << " pixels at x" << scale;
        if (smallestHeightSeen > 0) {
            reason << " (they need " << smallestWidthTried << "x" << smallestHeightSeen << ")";
        }
        *error = reason.str();
        return false;
    }
    shelfHeight(order, bestWidth, true);

    page->name = pageName;
    page->image = RgbaImage(bestWidth, bestHeight);
    page->frames.clear();
    for (const PlacedPicture& placed : pictures) {
        drawCell(placed, page->image);
        PackedFrame frame;
        frame.name = placed.frame->name;
        frame.x = placed.cellX + placed.extrude;
        frame.y = placed.cellY + placed.extrude;
        frame.width = placed.width;
        frame.height = placed.height;
        frame.sourceWidth = placed.picture.width;
        frame.sourceHeight = placed.picture.height;
        frame.trimLeft = placed.left;
        frame.trimTop = placed.top;
        page->frames.push_back(frame);
    }
    return true;
}

// Half-pixel values as the sheets write them: "3", "-2.5".
std::string halfPixels(int doubled) {
    std::string text = std::to_string(doubled / 2);
    if (doubled % 2 != 0) {
        if (doubled < 0 && doubled / 2 == 0) {
            text = "-0";
        }
        text += ".5";
    }
    return text;
}

std::string escapeXml(const std::string& text) {
    std::string escaped;
    for (char character : text) {
        switch (character) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default: escaped += character;
        }
    }
    return escaped;
}

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::vector<std::string> pageNames(const SheetEntry& sheet, int scale) {
    if (scale < 2 || sheet.hdPages <= 1) {
        return {sheet.name};
    }
    std::vector<std::string> names;
    for (int page = 1; page <= sheet.hdPages; ++page) {
        names.push_back(sheet.name + std::to_string(page));
    }
    return names;
}

bool packSheet(const SheetManifest& manifest, const std::string& sheetName, int scale,
               const FramePictureSource& pictures, std::vector<Page>* pages, std::string* error) {
    const SheetEntry* sheet = manifest.findSheet(sheetName);
    if (!sheet) {
        *error = "no sheet named " + sheetName;
        return false;
    }
    std::vector<const FrameEntry*> frames;
    for (const FrameEntry& frame : manifest.frames) {
        if (frame.sheet == sheetName) {
            frames.push_back(&frame);
        }
    }
    const std::vector<std::string> names = pageNames(*sheet, scale);
    pages->clear();
    for (size_t pageIndex = 0; pageIndex < names.size(); ++pageIndex) {
        // Split sheets take consecutive runs of the manifest's frames, as even in count as they come.
        const size_t first = pageIndex * frames.size() / names.size();
        const size_t last = (pageIndex + 1) * frames.size() / names.size();
        std::vector<PlacedPicture> placed(last - first);
        for (size_t i = first; i < last; ++i) {
            const FrameEntry& frame = *frames[i];
            PlacedPicture& picture = placed[i - first];
            picture.frame = &frame;
            std::string reason;
            if (!pictures(frame, scale, &picture.picture, &reason)) {
                *error = "frame '" + frame.name + "' (line " + std::to_string(frame.line) + "): " + reason;
                return false;
            }
            const int expectedWidth = frame.widthPoints * scale;
            const int expectedHeight = frame.heightPoints * scale;
            if (picture.picture.width != expectedWidth || picture.picture.height != expectedHeight) {
                *error = "frame '" + frame.name + "' (line " + std::to_string(frame.line) + "): " +
                         frame.source + " is " + std::to_string(picture.picture.width) + "x" +
                         std::to_string(picture.picture.height) + " pixels at x" + std::to_string(scale) +
                         ", the manifest says " + std::to_string(frame.widthPoints) + "x" +
                         std::to_string(frame.heightPoints) + " points";
                return false;
            }
            picture.extrude = frame.extrude;
            // Skeleton atlases are read without trim offsets: their frames keep the whole picture.
            if (frame.trim && sheet->atlas.empty()) {
                findVisibleRectangle(picture);
            } else {
                picture.width = picture.picture.width;
                picture.height = picture.picture.height;
            }
        }
        Page page;
        if (!packPage(names[pageIndex], placed, scale, &page, error)) {
            return false;
        }
        pages->push_back(std::move(page));
    }
    return true;
}

std::string propertyListText(const Page& page) {
    std::map<std::string, const PackedFrame*> byName;
    for (const PackedFrame& frame : page.frames) {
        byName[frame.name] = &frame;
    }
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    out << "  <key>frames</key>\n  <dict>\n";
    for (const auto& entry : byName) {
        const PackedFrame& frame = *entry.second;
        // Offset of the trimmed rectangle's centre from the untrimmed centre, y up.
        const int offsetX = 2 * frame.trimLeft + frame.width - frame.sourceWidth;
        const int offsetY = frame.sourceHeight - 2 * frame.trimTop - frame.height;
        out << "    <key>" << escapeXml(frame.name) << "</key>\n    <dict>\n"
            << "      <key>aliases</key>\n      <array/>\n"
            << "      <key>spriteOffset</key>\n      <string>{" << halfPixels(offsetX) << ","
            << halfPixels(offsetY) << "}</string>\n"
            << "      <key>spriteSize</key>\n      <string>{" << frame.width << "," << frame.height
            << "}</string>\n"
            << "      <key>spriteSourceSize</key>\n      <string>{" << frame.sourceWidth << ","
            << frame.sourceHeight << "}</string>\n"
            << "      <key>textureRect</key>\n      <string>{{" << frame.x << "," << frame.y << "},{"
            << frame.width << "," << frame.height << "}}</string>\n"
            << "      <key>textureRotated</key>\n      <false/>\n    </dict>\n";
    }
    out << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
        << "    <key>format</key>\n    <integer>3</integer>\n"
        << "    <key>size</key>\n    <string>{" << page.image.width << "," << page.image.height
        << "}</string>\n"
        << "    <key>textureFileName</key>\n    <string>" << escapeXml(baseName(page.name)) << ".png</string>\n"
        << "  </dict>\n</dict>\n</plist>\n";
    return out.str();
}

std::string atlasText(const Page& page) {
    std::map<std::string, const PackedFrame*> byName;
    for (const PackedFrame& frame : page.frames) {
        byName[frame.name] = &frame;
    }
    std::ostringstream out;
    out << "\n" << baseName(page.name) << ".png\n"
        << "size: " << page.image.width << "," << page.image.height << "\n"
        << "format: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (const auto& entry : byName) {
        const PackedFrame& frame = *entry.second;
        out << frame.name << "\n"
            << "  rotate: false\n"
            << "  xy: " << frame.x << ", " << frame.y << "\n"
            << "  size: " << frame.width << ", " << frame.height << "\n"
            << "  orig: " << frame.sourceWidth << ", " << frame.sourceHeight << "\n"
            << "  offset: 0, 0\n"
            << "  index: -1\n";
    }
    return out.str();
}

} // namespace sheetpacker
