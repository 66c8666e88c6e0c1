/*
 * Turns the text of an atlas into pages with their regions in one forward pass over its lines. The
 * lines are views into the caller's text, while names are copied into the pages, which can
 * therefore outlive it. readTextAtlas takes the page name and header, then passes its line index
 * by reference to readRegions, which leaves it where the next page may begin. Each region is
 * collected in a RegionInProgress and moved to the page once a later line, or the end, closes it.
 */
#include "service/graphics/TextAtlasReader.h"

#include <cmath>
#include <cstdlib>

namespace mvutil {

namespace {

// Lines end at "\r", "\n" or "\r\n"; the last one may have no end.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') {
            ++end;
        }
        lines.push_back(text.substr(start, end - start));
        // Steps over the "\n" of a pair; otherwise each "\r\n" would add an empty line, which
        // separates pages in one of the layouts.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
            ++end;
        }
        // A line end at the very end of the text adds no empty line: "a\n" is one line.
        start = end + 1;
    }
    return lines;
}

bool isBlankCharacter(char c) {
    return c == ' ' || c == '\t';
}

std::string_view skipLeadingBlanks(std::string_view text) {
    size_t start = 0;
    while (start < text.size() && isBlankCharacter(text[start])) {
        ++start;
    }
    return text.substr(start);
}

bool isBlankLine(std::string_view line) {
    return skipLeadingBlanks(line).empty();
}

bool isIndented(std::string_view line) {
    return !line.empty() && isBlankCharacter(line[0]);
}

// "key: value" with blanks before each part skipped; false without a colon.
bool splitEntry(std::string_view line, std::string_view& key, std::string_view& value) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    key = skipLeadingBlanks(line.substr(0, colon));
    value = skipLeadingBlanks(line.substr(colon + 1));
    return true;
}

// A decimal number as far as it reads; 0 for none, and for values that are not finite.
float readNumber(std::string_view text) {
    // strtof needs a terminating zero, which a view into the text does not have.
    const std::string copy(text);
    const float value = std::strtof(copy.c_str(), nullptr);
    return std::isfinite(value) ? value : 0.0f;
}

// "a, b"; without a comma both are 0.
void readPair(std::string_view value, float& first, float& second) {
    const size_t comma = value.find(',');
    if (comma == std::string_view::npos) {
        first = second = 0.0f;
        return;
    }
    first = readNumber(value.substr(0, comma));
    second = readNumber(value.substr(comma + 1));
}

void readHeaderEntry(std::string_view key, std::string_view value, TextAtlasPage& page) {
    // Other header entries are passed over, and an unknown format value leaves the page's format
    // as it was.
    if (key != "format") {
        return;
    }
    if (value == "RGBA8888") {
        page.format = TextAtlasFormat::RGBA8888;
    } else if (value == "RGBA4444") {
        page.format = TextAtlasFormat::RGBA4444;
    } else if (value == "RGB888") {
        page.format = TextAtlasFormat::RGB888;
    } else if (value == "RGB565") {
        page.format = TextAtlasFormat::RGB565;
    }
}

struct RegionInProgress {
    TextAtlasRegion region;
    // A flag rather than a test for 0, so that an "orig" entry counts as given whatever its
    // numbers are.
    bool hasOriginalSize = false;
};

void readRegionEntry(std::string_view key, std::string_view value, RegionInProgress& current) {
    TextAtlasRegion& region = current.region;
    if (key == "rotate") {
        region.rotate = value == "true";
    } else if (key == "xy") {
        readPair(value, region.x, region.y);
    } else if (key == "size") {
        readPair(value, region.width, region.height);
    } else if (key == "orig") {
        readPair(value, region.originalWidth, region.originalHeight);
        current.hasOriginalSize = true;
    } else if (key == "offset") {
        readPair(value, region.offsetX, region.offsetY);
    } else if (key == "index") {
        const std::string copy(value);
        region.index = static_cast<int>(std::strtol(copy.c_str(), nullptr, 10));
    }
}

void finishRegion(RegionInProgress& current, TextAtlasPage& page) {
    // Decided only when the region closes, because "size" may come anywhere among its entries.
    if (!current.hasOriginalSize) {
        current.region.originalWidth = current.region.width;
        current.region.originalHeight = current.region.height;
    }
    page.regions.push_back(std::move(current.region));
    // Resets the fields and the flag, so a region lacking an entry does not inherit it from the
    // one before.
    current = RegionInProgress();
}

// Reads regions from line i on; stops at the end, or at a blank line when pages are separated by them.
void readRegions(const std::vector<std::string_view>& lines, size_t& i, TextAtlasLayout layout,
                 TextAtlasPage& page) {
    RegionInProgress current;
    bool inRegion = false;
    for (; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (layout == TextAtlasLayout::BlankLineSeparatedPages && isBlankLine(line)) {
            break;
        }
        // An unindented line is a region name and closes the region before it.
        if (!isIndented(line)) {
            if (inRegion) {
                finishRegion(current, page);
            }
            current.region.name = std::string(line);
            inRegion = true;
            continue;
        }
        // Entries before the first name, or after a region was closed by a line without a colon,
        // belong to no region.
        if (!inRegion) {
            continue;
        }
        std::string_view key;
        std::string_view value;
        if (splitEntry(line, key, value)) {
            readRegionEntry(key, value, current);
        } else {
            finishRegion(current, page);
            inRegion = false;
        }
    }
    // The last region has no following name to close it.
    if (inRegion) {
        finishRegion(current, page);
    }
}

std::string trimmedName(std::string_view line) {
    std::string_view name = skipLeadingBlanks(line);
    while (!name.empty() && isBlankCharacter(name.back())) {
        name.remove_suffix(1);
    }
    return std::string(name);
}

} // namespace

bool readTextAtlas(std::string_view text, TextAtlasLayout layout, std::vector<TextAtlasPage>& pages,
                   std::string* error) {
    const std::vector<std::string_view> lines = splitLines(text);
    size_t i = 0;
    bool firstPage = true;
    while (true) {
        while (i < lines.size() && isBlankLine(lines[i])) {
            ++i;
        }
        // Running out of lines is an error only before the first page; afterwards it is the normal
        // end.
        if (i == lines.size()) {
            if (firstPage && error) {
                *error = "no page name";
            }
            return !firstPage;
        }
        TextAtlasPage page;
        page.imageName = trimmedName(lines[i++]);
        // Only the first page must have something after its name; a later one may consist of the
        // name alone.
        if (firstPage && i == lines.size()) {
            if (error) {
                *error = "nothing follows the page name";
            }
            return false;
        }
        std::string_view key;
        std::string_view value;
        // The header ends at the first line without a colon, which stays unread for readRegions.
        for (; i < lines.size() && splitEntry(lines[i], key, value); ++i) {
            readHeaderEntry(key, value, page);
        }
        readRegions(lines, i, layout, page);
        pages.push_back(std::move(page));
        firstPage = false;
        // Otherwise the loop goes on, and it ends because each round uses up at least the page
        // name.
        if (layout == TextAtlasLayout::SinglePage) {
            return true;
        }
    }
}

} // namespace mvutil
