#pragma once

// The packed images a skeleton draws from: pages (one image each) and named regions on them, read from
// the text atlas format. Plain data with no engine objects: the host loads and releases page images, on
// the thread that makes and ends the atlas.

#include "service/graphics/TextAtlasReader.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mvskeleton {

struct AtlasPage {
    std::string name;
    mvutil::TextAtlasFormat format = mvutil::TextAtlasFormat::RGBA8888;
    // Whatever the host keeps for the image, and its size in pixels; null and 0 without an image.
    void* texture = nullptr;
    int width = 0;
    int height = 0;
};

struct AtlasRegion {
    std::string name;
    const AtlasPage* page = nullptr;
    // Pixels of the page; width and height as the image is shown (a rotated region is packed turned).
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool rotate = false;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float originalWidth = 0.0f;
    float originalHeight = 0.0f;
    int index = -1;
    // Texture coordinates of the packed rectangle's top-left (u, v) and bottom-right (u2, v2) corners.
    float u = 0.0f;
    float v = 0.0f;
    float u2 = 0.0f;
    float v2 = 0.0f;
};

// What the runtime asks of the program around it.
class AtlasHost {
public:
    virtual ~AtlasHost() = default;
    // Sets the page's texture and size for the image the page names, looked up next to the atlas file.
    // Leaves them empty when the image cannot be had.
    virtual void loadPageTexture(AtlasPage& page, const std::string& atlasPath) = 0;
    virtual void releasePageTexture(AtlasPage& page) = 0;
    // The whole file; false when it cannot be read.
    virtual bool readFile(const std::string& path, std::string& contents) = 0;
};

class Atlas {
public:
    // Null, with the reason in error, when the file cannot be read or has no page.
    static std::unique_ptr<Atlas> createFromFile(const std::string& path, AtlasHost& host, std::string* error);
    // Without a host the pages have no textures (and their texture coordinates are 0).
    static std::unique_ptr<Atlas> createFromText(std::string_view text, const std::string& atlasPath,
                                                 AtlasHost* host, std::string* error);
    // Releases the page textures through the host.
    ~Atlas();

    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    // The first region of that name, or null.
    const AtlasRegion* findRegion(const std::string& name) const;
    const std::vector<std::unique_ptr<AtlasPage>>& getPages() const { return mPages; }
    const std::vector<AtlasRegion>& getRegions() const { return mRegions; }

private:
    Atlas() = default;

    AtlasHost* mHost = nullptr;
    std::vector<std::unique_ptr<AtlasPage>> mPages;
    std::vector<AtlasRegion> mRegions;
};

} // namespace mvskeleton
