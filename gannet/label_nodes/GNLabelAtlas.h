#pragma once

// A label of single-byte characters, each a cell of a character-map image whose cells follow the
// character codes from a first character on. The whole text draws in one call.

#include "gannet/label_nodes/GNLabelProtocol.h"
#include "gannet/sprite_nodes/GNAtlasNode.h"

#include <cstdint>
#include <string>

namespace gannet {

class GNLabelAtlas : public GNAtlasNode, public GNLabelProtocol {
public:
    GNLabelAtlas();
    ~GNLabelAtlas() override;

    // Autoreleased; null when the image cannot be had or the initialisation fails.
    static GNLabelAtlas* create(const char* string, const char* charMapFile, uint32_t itemWidth,
                                uint32_t itemHeight, uint32_t startCharMap);
    // From a character-map configuration file; null when the file or its image cannot be read.
    static GNLabelAtlas* create(const char* string, const char* fntFile);

    bool initWithString(const char* string, const char* charMapFile, uint32_t itemWidth, uint32_t itemHeight,
                        uint32_t startCharMap);
    // Item sizes in points (pixels when the content scale factor is ignored).
    bool initWithString(const char* string, GNTexture2D* texture, uint32_t itemWidth, uint32_t itemHeight,
                        uint32_t startCharMap);
    bool initWithString(const char* string, const char* fntFile);

    void updateAtlasValues() override;
    void setString(const char* label) override;
    const char* getString() const override;

private:
    std::string mString;
    uint8_t mMapStartChar = 0;
};

} // namespace gannet
