#pragma once

// The text format of packed sheets, shared by ".atlas" sprite sheets and skeleton atlases: a page's image
// name, header lines "key: value", then regions, each an unindented name followed by indented
// "key: value" lines. Plain data: no engine objects, any thread.

#include <string>
#include <string_view>
#include <vector>

namespace mvutil {

enum class TextAtlasFormat { RGBA8888, RGBA4444, RGB888, RGB565 };

// Sizes and positions in pixels of the page.
struct TextAtlasRegion {
    std::string name;
    bool rotate = false;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // Without an "orig" line the original size is the size.
    float originalWidth = 0.0f;
    float originalHeight = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    int index = -1;
};

struct TextAtlasPage {
    std::string imageName;
    // The last "format" value the reader knows; other values keep the one before.
    TextAtlasFormat format = TextAtlasFormat::RGBA8888;
    std::vector<TextAtlasRegion> regions;
};

enum class TextAtlasLayout {
    // One page per file: after the header every unindented line names a region, blank lines too.
    SinglePage,
    // Pages one after the other, each ended by a blank line.
    BlankLineSeparatedPages,
};

// Appends the pages of the text. False, with the reason in error, when the text has no page name or the
// page name is its only line.
bool readTextAtlas(std::string_view text, TextAtlasLayout layout, std::vector<TextAtlasPage>& pages,
                   std::string* error);

} // namespace mvutil
