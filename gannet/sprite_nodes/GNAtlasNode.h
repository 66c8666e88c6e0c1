#pragma once

// Base of nodes that draw a grid of equal cells cut from one texture, all in one call, tinted by a colour
// uniform. Derived classes decide which quads the atlas holds.

#include "gannet/base_nodes/GNNodeRGBA.h"
#include "gannet/base_nodes/GNTextureProtocol.h"

#include <GLES2/gl2.h>

#include <cstdint>

namespace gannet {

class GNTexture2D;
class GNTextureAtlas;

class GNAtlasNode : public GNNodeRGBA, public GNTextureProtocol {
public:
    GNAtlasNode();
    ~GNAtlasNode() override;

    // Autoreleased; null when the initialisation fails.
    static GNAtlasNode* create(const char* tile, uint32_t tileWidth, uint32_t tileHeight,
                               uint32_t itemsToRender);

    // Both fail for a missing texture, a tile size of 0 or a capacity the atlas refuses.
    bool initWithTileFile(const char* tile, uint32_t tileWidth, uint32_t tileHeight, uint32_t itemsToRender);
    bool initWithTexture(GNTexture2D* texture, uint32_t tileWidth, uint32_t tileHeight,
                         uint32_t itemsToRender);

    void draw() override;
    void setOpacity(uint8_t opacity) override;
    const gnColor3B& getColor() const override;
    void setColor(const gnColor3B& color) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override;

    virtual GNTextureAtlas* getTextureAtlas() const;
    virtual void setTextureAtlas(GNTextureAtlas* atlas);
    gnBlendFunc getBlendFunc() const override;
    void setBlendFunc(gnBlendFunc blendFunc) override;
    virtual uint32_t getQuadsToDraw() const;
    virtual void setQuadsToDraw(uint32_t count);
    // Derived classes fill the atlas here; the base only reports that it was not overridden.
    virtual void updateAtlasValues();
    GNTexture2D* getTexture() const override;
    void setTexture(GNTexture2D* texture) override;

    void setIgnoreContentScaleFactor(bool ignoreContentScaleFactor);

    uint32_t getItemsPerRow() const { return mItemsPerRow; }
    uint32_t getItemsPerColumn() const { return mItemsPerColumn; }
    uint32_t getItemWidth() const { return mItemWidth; }
    uint32_t getItemHeight() const { return mItemHeight; }

protected:
    void calculateMaxItems();
    void updateBlendFunc();
    void updateOpacityModifyRGB();

    uint32_t mItemsPerRow = 0;
    uint32_t mItemsPerColumn = 0;
    uint32_t mItemWidth = 0;
    uint32_t mItemHeight = 0;
    gnColor3B mColorUnmodified = gnWHITE;
    GNTextureAtlas* mTextureAtlas = nullptr;
    bool mIsOpacityModifyRGB = false;
    gnBlendFunc mBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    uint32_t mQuadsToDraw = 0;
    GLint mUniformColor = 0;
    bool mIgnoreContentScaleFactor = false;
};

} // namespace gannet
