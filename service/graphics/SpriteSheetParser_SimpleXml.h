#pragma once

// Reads the simple XML sprite-sheet format: a "TextureAtlas" element with "sprite" elements, each a packed
// rectangle that may carry a polygon mesh ("vertices", "verticesUV", "triangles"). Main thread only.

#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/support/GNSAXParser.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gannet {
class GNSpriteFrameCache;
class GNTexture2D;
} // namespace gannet

namespace mvutil {

class SpriteSheetParser_SimpleXml : public gannet::GNSAXDelegator {
public:
    // Pixels of the sheet image. A rotated sprite's w and h are its packed (turned) extent.
    struct SpriteData {
        std::string name;
        float x = 0.0f;
        float y = 0.0f;
        float w = 0.0f;
        float h = 0.0f;
        float oW = 0.0f;
        float oH = 0.0f;
        float oX = 0.0f;
        float oY = 0.0f;
        bool rotated = false;
        std::vector<int> vertices;
        std::vector<int> verticesUV;
        std::vector<int> triangles;
    };

    struct TextureAtlasData {
        std::string imagePath;
        int width = 0;
        int height = 0;
    };

    using SpriteCallback = std::function<void(const SpriteData&)>;
    using TextureAtlasCallback = std::function<void(const TextureAtlasData&)>;

    // Flag bit 0 decides the frame names: clear, a name ending in ".png" (any case) loses it; set, a name
    // without it gets ".png".
    SpriteSheetParser_SimpleXml(SpriteCallback spriteCallback, TextureAtlasCallback textureAtlasCallback,
                                unsigned int flags);
    ~SpriteSheetParser_SimpleXml() override;

    // False for a missing or empty file only: a file with data counts as read even when it is not
    // well-formed XML (nothing of it is delivered then).
    bool parseFile(const std::string& fullPath);
    // The engine's XML reader's result: false for no data and for malformed XML.
    bool parseData(const char* data, size_t length);

    // Registers the sheet's frames (baseName + ".xml", unless it already ends so) with the texture; a name
    // the cache already knows keeps its frame. The missing-file notice is off while the file is read.
    static bool parse(const std::string& baseName, gannet::GNTexture2D* texture, gannet::GNSpriteFrameCache* cache,
                      unsigned int flags);

    // Autoreleased; null for an empty name, a negative x or y, or a w or h that is not above 0. Without a
    // texture the mesh is left out.
    static gannet::GNSpriteFrame* createSpriteFrame(const SpriteData& sprite, gannet::GNTexture2D* texture);

    // The sprite's mesh in points (rows counted down from the top of its untrimmed image) and texture
    // coordinates; only triangles whose corners are among its points. False when it has no drawable mesh.
    static bool buildPolygon(const SpriteData& sprite, float contentScaleFactor, unsigned int textureWidth,
                             unsigned int textureHeight, std::vector<gannet::gnPolygonVertex>& vertices,
                             std::vector<uint16_t>& indices);

    void startElement(void* context, const char* name, const char** attributes) override;
    void endElement(void* context, const char* name) override;
    void textHandler(void* context, const char* text, int length) override;

private:
    enum class Element { None, TextureAtlas, Sprite, Vertices, VerticesUV, Triangles };

    void readSpriteAttributes(const char** attributes);
    std::string frameName(const std::string& name) const;

    SpriteCallback mSpriteCallback;
    TextureAtlasCallback mTextureAtlasCallback;
    unsigned int mFlags;
    Element mElement = Element::None;
    std::unique_ptr<SpriteData> mSprite;
};

} // namespace mvutil
