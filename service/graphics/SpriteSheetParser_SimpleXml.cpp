/*
 * Streams a sheet's XML through the engine's SAX reader and turns each closed "sprite" element
 * into a sprite frame. The static parse builds a parser whose sprite callback fills the cache;
 * parseFile and parseData then feed it the file. During the read, mElement records which element
 * the text belongs to and mSprite holds the sprite being collected, from its start tag to its end
 * tag. The finished sprite goes to createSpriteFrame, which adds a mesh if buildPolygon can make
 * one.
 */
#include "service/graphics/SpriteSheetParser_SimpleXml.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNGeometry.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/textures/GNTexture2D.h"
#include "service/util/StringUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace gannet;

namespace mvutil {

namespace {

// Text without a number gives 0, and so do "inf", "nan" and values too large for a float, so
// sprite fields read from a file are finite.
float readNumber(const char* text) {
    const float value = std::strtof(text, nullptr);
    return std::isfinite(value) ? value : 0.0f;
}

int readInteger(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Where long is wider than int, a plain cast could wrap to an unrelated value; "5000000000"
    // becomes 2147483647 instead.
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

std::vector<int> readIntegerList(const char* text, int length) {
    std::vector<std::string> parts;
    // The text is taken by its length, so it needs no terminating zero.
    StringUtils::split(std::string(text, static_cast<size_t>(length)), " ", parts, false);
    std::vector<int> values;
    values.reserve(parts.size());
    for (const std::string& part : parts) {
        values.push_back(readInteger(part));
    }
    return values;
}

} // namespace

SpriteSheetParser_SimpleXml::SpriteSheetParser_SimpleXml(SpriteCallback spriteCallback,
                                                         TextureAtlasCallback textureAtlasCallback,
                                                         unsigned int flags)
    : mSpriteCallback(std::move(spriteCallback)), mTextureAtlasCallback(std::move(textureAtlasCallback)),
      mFlags(flags) {}

SpriteSheetParser_SimpleXml::~SpriteSheetParser_SimpleXml() = default;

bool SpriteSheetParser_SimpleXml::parseFile(const std::string& fullPath) {
    unsigned long size = 0;
    unsigned char* bytes = GNFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "rb", &size);
    const bool hasData = bytes && size > 0;
    if (hasData) {
        // A sheet file with data is this sheet's description even when it is not well-formed: the engine's
        // reader then delivers nothing and logs why, and no other format is tried.
        parseData(reinterpret_cast<const char*>(bytes), size);
    }
    // Also frees a buffer that came back with size 0; deleting null does nothing.
    delete[] bytes;
    return hasData;
}

bool SpriteSheetParser_SimpleXml::parseData(const char* data, size_t length) {
    GNSAXParser parser;
    parser.init("UTF-8");
    // The reader calls back into this object's startElement, textHandler and endElement while
    // parse runs.
    parser.setDelegator(this);
    return parser.parse(data, length);
}

bool SpriteSheetParser_SimpleXml::parse(const std::string& baseName, GNTexture2D* texture, GNSpriteFrameCache* cache,
                                        unsigned int flags) {
    if (!cache) {
        return false;
    }
    SpriteSheetParser_SimpleXml parser(
        [texture, cache](const SpriteData& sprite) {
            // Of two sprites with one name in the same sheet the first wins, since it is already
            // in the cache when the second arrives.
            if (cache->spriteFrameByName(sprite.name.c_str())) {
                return;
            }
            if (GNSpriteFrame* frame = createSpriteFrame(sprite, texture)) {
                cache->addSpriteFrame(frame, sprite.name.c_str());
            }
        },
        nullptr, flags);
    GNFileUtils* files = GNFileUtils::sharedFileUtils();
    const bool notify = files->isPopupNotify();
    // The previous state is put back below, so this nests inside loadSpriteSheet, which has
    // already turned the notice off.
    files->setPopupNotify(false);
    const std::string name = StringUtils::endsWith(baseName, ".xml") ? baseName : baseName + ".xml";
    const bool parsed = parser.parseFile(files->fullPathForFilename(name.c_str()));
    files->setPopupNotify(notify);
    return parsed;
}

GNSpriteFrame* SpriteSheetParser_SimpleXml::createSpriteFrame(const SpriteData& sprite, GNTexture2D* texture) {
    // Written as !(w > 0) rather than w <= 0 so that a NaN size is refused too.
    if (sprite.name.empty() || sprite.x < 0 || sprite.y < 0 || !(sprite.w > 0) || !(sprite.h > 0)) {
        return nullptr;
    }
    // The frame wants the upright size plus the rotated flag. A rotated sprite packed as w 10, h
    // 40 is 40 wide and 10 high.
    const float width = sprite.rotated ? sprite.h : sprite.w;
    const float height = sprite.rotated ? sprite.w : sprite.h;
    // 0 is what the field holds when the attribute is absent; the sprite then counts as untrimmed
    // in that direction.
    const float originalWidth = sprite.oW == 0 ? width : sprite.oW;
    const float originalHeight = sprite.oH == 0 ? height : sprite.oH;
    // Centre of the trimmed image relative to the centre of the original, y upwards. With oX 0, oY
    // 6, size 30 x 20 and original 30 x 40 it is (0 + 15 - 15, -(6 + 10 - 20)) = (0, 4).
    const GNPoint offset(sprite.oX + width / 2 - originalWidth / 2, -(sprite.oY + height / 2 - originalHeight / 2));
    GNSpriteFrame* frame =
        GNSpriteFrame::createWithTexture(texture, GNRect(sprite.x, sprite.y, width, height), sprite.rotated, offset,
                                         GNSize(originalWidth, originalHeight));
    std::vector<gnPolygonVertex> vertices;
    std::vector<uint16_t> indices;
    // The texture test must come before the call, whose arguments read the texture's size. If no
    // mesh results, the frame stays a plain rectangle.
    if (frame && texture &&
        buildPolygon(sprite, GNDirector::sharedDirector()->getContentScaleFactor(), texture->getPixelsWide(),
                     texture->getPixelsHigh(), vertices, indices)) {
        frame->setPolygon(std::move(vertices), std::move(indices));
    }
    return frame;
}

bool SpriteSheetParser_SimpleXml::buildPolygon(const SpriteData& sprite, float contentScaleFactor,
                                               unsigned int textureWidth, unsigned int textureHeight,
                                               std::vector<gnPolygonVertex>& vertices, std::vector<uint16_t>& indices) {
    // The size and scale tests keep the divisions below from dividing by zero.
    if (sprite.vertices.empty() || sprite.verticesUV.empty() || sprite.triangles.empty() || textureWidth == 0 ||
        textureHeight == 0 || !(contentScaleFactor > 0)) {
        return false;
    }
    // Must follow the same rule as originalHeight in createSpriteFrame, or mesh and frame would
    // disagree about where the top is.
    const float originalHeight = sprite.oH != 0 ? sprite.oH : (sprite.rotated ? sprite.w : sprite.h);
    // The shorter list decides, and an odd number at the end is dropped: 9 position values and 8
    // texture values give 4 points.
    const size_t points = std::min(sprite.vertices.size(), sprite.verticesUV.size()) / 2;
    vertices.clear();
    indices.clear();
    vertices.reserve(points);
    for (size_t i = 0; i < points; ++i) {
        // Positions are flipped to count upwards, texture coordinates are not. With original
        // height 64 and scale 2, the vertex (10, 16) becomes (5, 24); the texture position (128,
        // 32) in a 256 x 256 image becomes (0.5, 0.125).
        vertices.push_back({static_cast<float>(sprite.vertices[2 * i]) / contentScaleFactor,
                            (originalHeight - static_cast<float>(sprite.vertices[2 * i + 1])) / contentScaleFactor,
                            static_cast<float>(sprite.verticesUV[2 * i]) / static_cast<float>(textureWidth),
                            static_cast<float>(sprite.verticesUV[2 * i + 1]) / static_cast<float>(textureHeight)});
    }
    // Sheets are input: a triangle naming a point the mesh lacks would make GL read past the vertices.
    const long usable = static_cast<long>(std::min<size_t>(points, 65536));
    auto inside = [usable](int index) { return index >= 0 && index < usable; };
    // One or two numbers left over at the end make no triangle and are skipped.
    for (size_t i = 0; i + 2 < sprite.triangles.size(); i += 3) {
        const int* corner = &sprite.triangles[i];
        // A bad corner drops its whole triangle. The points all stay, so the remaining indices
        // keep their meaning.
        if (inside(corner[0]) && inside(corner[1]) && inside(corner[2])) {
            indices.insert(indices.end(), {static_cast<uint16_t>(corner[0]), static_cast<uint16_t>(corner[1]),
                                           static_cast<uint16_t>(corner[2])});
        }
    }
    // On false the vertices may already be filled, so a caller has to go by the result.
    return !indices.empty();
}

std::string SpriteSheetParser_SimpleXml::frameName(const std::string& name) const {
    // Only the test ignores case; the name keeps its spelling. "Hero.PNG" gives "Hero" with the
    // bit clear and stays as it is with the bit set.
    const bool hasExtension = StringUtils::endsWith(StringUtils::toLower(name), ".png");
    if ((mFlags & 1u) == 0) {
        return hasExtension ? name.substr(0, name.size() - 4) : name;
    }
    return hasExtension ? name : name + ".png";
}

// Needs an open sprite, which startElement creates just before. The array alternates names and
// values and ends with a null; unknown names are ignored.
void SpriteSheetParser_SimpleXml::readSpriteAttributes(const char** attributes) {
    SpriteData& sprite = *mSprite;
    for (size_t i = 0; attributes && attributes[i] && attributes[i + 1]; i += 2) {
        const char* key = attributes[i];
        const char* value = attributes[i + 1];
        if (std::strcmp(key, "n") == 0) {
            sprite.name = frameName(value);
        } else if (std::strcmp(key, "x") == 0) {
            sprite.x = readNumber(value);
        } else if (std::strcmp(key, "y") == 0) {
            sprite.y = readNumber(value);
        } else if (std::strcmp(key, "w") == 0) {
            sprite.w = readNumber(value);
        } else if (std::strcmp(key, "h") == 0) {
            sprite.h = readNumber(value);
        } else if (std::strcmp(key, "oX") == 0) {
            sprite.oX = readNumber(value);
        } else if (std::strcmp(key, "oY") == 0) {
            sprite.oY = readNumber(value);
        } else if (std::strcmp(key, "oW") == 0) {
            sprite.oW = readNumber(value);
        } else if (std::strcmp(key, "oH") == 0) {
            sprite.oH = readNumber(value);
        } else if (std::strcmp(key, "r") == 0) {
            sprite.rotated = value[0] == 'y';
        }
    }
}

void SpriteSheetParser_SimpleXml::startElement(void* context, const char* name, const char** attributes) {
    (void)context;
    if (std::strcmp(name, "TextureAtlas") == 0) {
        mElement = Element::TextureAtlas;
        TextureAtlasData atlas;
        for (size_t i = 0; attributes && attributes[i] && attributes[i + 1]; i += 2) {
            if (std::strcmp(attributes[i], "imagePath") == 0) {
                atlas.imagePath = attributes[i + 1];
            } else if (std::strcmp(attributes[i], "width") == 0) {
                atlas.width = readInteger(attributes[i + 1]);
            } else if (std::strcmp(attributes[i], "height") == 0) {
                atlas.height = readInteger(attributes[i + 1]);
            }
        }
        if (mTextureAtlasCallback) {
            mTextureAtlasCallback(atlas);
        }
    } else if (std::strcmp(name, "sprite") == 0) {
        // Starts from fresh defaults, so nothing carries over from the sprite before. A sprite
        // still open at this point is discarded without reaching the callback.
        mSprite = std::make_unique<SpriteData>();
        mElement = Element::Sprite;
        readSpriteAttributes(attributes);
    } else if (mSprite && mElement == Element::Sprite) {
        // Lists belong to the open sprite; elsewhere they have nothing to go to and are ignored.
        if (std::strcmp(name, "vertices") == 0) {
            mElement = Element::Vertices;
        } else if (std::strcmp(name, "verticesUV") == 0) {
            mElement = Element::VerticesUV;
        } else if (std::strcmp(name, "triangles") == 0) {
            mElement = Element::Triangles;
        }
    }
}

void SpriteSheetParser_SimpleXml::endElement(void* context, const char* name) {
    (void)context;
    if (std::strcmp(name, "sprite") == 0) {
        if (mSprite) {
            // Taken out of the member first, so no sprite is open while the callback runs. The
            // callback's reference is valid only during the call.
            std::unique_ptr<SpriteData> sprite = std::move(mSprite);
            if (mSpriteCallback) {
                mSpriteCallback(*sprite);
            }
        }
        mElement = Element::None;
    } else if (mSprite && (std::strcmp(name, "vertices") == 0 || std::strcmp(name, "verticesUV") == 0 ||
                           std::strcmp(name, "triangles") == 0)) {
        // Back to the sprite itself, so that its next list is accepted and text between the lists
        // is ignored.
        mElement = Element::Sprite;
    } else if (std::strcmp(name, "TextureAtlas") == 0) {
        mElement = Element::None;
    }
}

void SpriteSheetParser_SimpleXml::textHandler(void* context, const char* text, int length) {
    (void)context;
    // The length test also matters for the lists, where a negative length would turn into a huge
    // size.
    if (!mSprite || length <= 0) {
        return;
    }
    switch (mElement) {
    case Element::Vertices:
        mSprite->vertices = readIntegerList(text, length);
        break;
    case Element::VerticesUV:
        mSprite->verticesUV = readIntegerList(text, length);
        break;
    case Element::Triangles:
        mSprite->triangles = readIntegerList(text, length);
        break;
    default:
        break;
    }
}

} // namespace mvutil
