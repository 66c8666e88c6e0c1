/*
 * Turns the elements of a TMX document, pushed in by a SAX parser, into tilesets, layers, object
 * groups and property dictionaries. startElement passes an element to its start method, which
 * appends an object to an array or fills the newest one; mParentElement remembers where following
 * properties belong. Layer cells take a longer path: startData switches text collection on,
 * textHandler gathers the pieces, and endData decodes them into the newest layer. An external
 * tileset is parsed by a nested parser that reports to the same object, so both documents share
 * this state. internalInit must run before any parse.
 */
#include "gannet/tilemap/GNTMXMapInfo.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNString.h"
#include "gannet/support/GNBase64.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"
#include "gannet/support/ZipUtils.h"
#include "gannet/tilemap/GNTMXLayerInfo.h"
#include "gannet/tilemap/GNTMXObjectGroup.h"
#include "gannet/tilemap/GNTMXTilesetInfo.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace gannet {

namespace {

// External tileset files are leaves: one that names another is not read, which also ends a file that
// names itself. The count bounds the work a map that names many of them can cause.
const int kMaxTilesetFileDepth = 1;
const int kMaxTilesetFiles = 64;

// The longest integer prefix after leading white space; 0 without one, the int range's ends beyond it.
int leadingInteger(const char* text) {
    // On overflow strtoll stops at the ends of long long instead of wrapping, so the clamp still
    // picks the right side. "12px" gives 12 and "99999999999" gives INT_MAX.
    const long long value = std::strtoll(text, nullptr, 10);
    return value < INT_MIN ? INT_MIN : (value > INT_MAX ? INT_MAX : static_cast<int>(value));
}

// The longest numeric prefix after leading white space as a float; 0 without one, and for infinities and
// NaN, which no later size or position could use.
float leadingNumber(const char* text) {
    // Text too large for a double comes back from strtod as infinity and ends as 0, while one that
    // only exceeds float is clamped: "1e999" gives 0, "1e300" gives FLT_MAX.
    const double value = std::strtod(text, nullptr);
    if (!std::isfinite(value)) {
        return 0.0f;
    }
    // The clamp comes before the cast because converting a double outside float's range is
    // undefined.
    return static_cast<float>(value < -FLT_MAX ? -FLT_MAX : (value > FLT_MAX ? FLT_MAX : value));
}

GNString* decimalText(long long value) {
    return GNString::create(std::to_string(value));
}

// Puts the value together byte by byte, so neither the host's byte order nor the alignment of the
// buffer matters: 01 00 00 80 gives 0x80000001. The casts come before the shifts because a byte
// would otherwise be promoted to a signed int, which a shift by 24 can overflow.
uint32_t readLittleEndian32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

} // namespace

// The attributes of one element; a name given twice counts with its first value.
class GNTMXMapInfo::Attributes {
public:
    // Keeps the parser's pointer without copying, so an instance must not outlive the startElement
    // call that made it.
    explicit Attributes(const char** list) : mList(list) {}

    // "" when absent.
    const char* text(const char* name) const {
        // Names and values alternate in the list and a null ends it. A null list has no
        // attributes, so every lookup then gives "".
        for (const char** attribute = mList; attribute && attribute[0] && attribute[1]; attribute += 2) {
            if (std::strcmp(attribute[0], name) == 0) {
                return attribute[1];
            }
        }
        return "";
    }
    // An absent attribute compares as "", so it equals no non-empty value.
    bool is(const char* name, const char* value) const { return std::strcmp(text(name), value) == 0; }
    // An absent attribute reads as 0, here and in number().
    int integer(const char* name) const { return leadingInteger(text(name)); }
    float number(const char* name) const { return leadingNumber(text(name)); }

private:
    const char** mList;
};

GNTMXMapInfo::GNTMXMapInfo() = default;

GNTMXMapInfo::~GNTMXMapInfo() = default;

GNTMXMapInfo* GNTMXMapInfo::formatWithTMXFile(const char* tmxFile) {
    return gnCreateAutoreleased<GNTMXMapInfo>(
        [&](GNTMXMapInfo* info) { return info->initWithTMXFile(tmxFile); });
}

GNTMXMapInfo* GNTMXMapInfo::formatWithXML(const char* tmxString, const char* resourcePath) {
    return gnCreateAutoreleased<GNTMXMapInfo>(
        [&](GNTMXMapInfo* info) { return info->initWithXML(tmxString, resourcePath); });
}

// Prepares the containers and resets the parse state. A map read from a file sets mTMXFileName and
// one read from text sets mResources; pathOfNamedFile later uses whichever is there to find the
// files the map names.
void GNTMXMapInfo::internalInit(const char* tmxFileName, const char* resourcePath) {
    mTilesets = GNArray::create();
    mLayers = GNArray::create();
    mObjectGroups = GNArray::createWithCapacity(4);
    if (tmxFileName) {
        mTMXFileName = GNFileUtils::sharedFileUtils()->fullPathForFilename(tmxFileName);
    }
    if (resourcePath) {
        mResources = resourcePath;
    }
    mProperties = GNDictionary::create();
    mTileProperties = GNDictionary::create();
    mCurrentString.clear();
    mStoringCharacters = false;
    mLayerAttribs = TMXLayerAttribNone;
    mParentElement = TMXPropertyNone;
    mCurrentFirstGID = 0;
    mTilesetFileDepth = 0;
    mTilesetFilesRead = 0;
    mCellsRead = 0;
}

bool GNTMXMapInfo::initWithTMXFile(const char* tmxFile) {
    // A null name becomes "", so the name still goes through the path lookup and the parser
    // decides the result.
    internalInit(tmxFile ? tmxFile : "", nullptr);
    return parseXMLFile(mTMXFileName.c_str());
}

bool GNTMXMapInfo::initWithXML(const char* tmxString, const char* resourcePath) {
    internalInit(nullptr, resourcePath);
    return parseXMLString(tmxString);
}

// Also called by startTileset while an outer parse is still running. The parser is local, so the
// two documents do not disturb each other's parser, but both report to this object.
bool GNTMXMapInfo::parseXMLFile(const char* xmlFilename) {
    GNSAXParser parser;
    if (!xmlFilename || !parser.init("UTF-8")) {
        return false;
    }
    parser.setDelegator(this);
    // The lookup is needed even for names from pathOfNamedFile, which returns a bare name when
    // there is neither a map folder nor a resource path.
    const std::string path = GNFileUtils::sharedFileUtils()->fullPathForFilename(xmlFilename);
    return parser.parse(path.c_str());
}

bool GNTMXMapInfo::parseXMLString(const char* xmlString) {
    GNSAXParser parser;
    // Null and empty text fail here, before a parser is set up.
    if (!xmlString || !*xmlString || !parser.init("UTF-8")) {
        return false;
    }
    parser.setDelegator(this);
    return parser.parse(xmlString, std::strlen(xmlString));
}

// Tries the map file's folder first, then the resource path, then the bare name: with the map at
// "maps/a.tmx", "tiles.png" becomes "maps/tiles.png". mTMXFileName does not change during a nested
// parse, so names inside an external tileset are also taken from the map's folder.
std::string GNTMXMapInfo::pathOfNamedFile(const std::string& source) const {
    // The map is trusted with its own folder, not with where its names lead.
    if (!GNFileUtils::isSafeDataFilename(source)) {
        gnLogError("gannet: TMXFormat: %s leaves the map's folder", source.c_str());
        return std::string();
    }
    const std::string::size_type slash = mTMXFileName.rfind('/');
    if (slash != std::string::npos) {
        return mTMXFileName.substr(0, slash + 1) + source;
    }
    // No folder means the search paths, never the file-system root.
    return mResources.empty() ? source : mResources + "/" + source;
}

// Elements arrive in document order, so the newest entry is the one that child elements refer to.
// The result is null when the array is missing, as it can be after setTilesets, and callers must
// test for that.
GNTMXTilesetInfo* GNTMXMapInfo::lastTileset() const {
    return dynamic_cast<GNTMXTilesetInfo*>(mTilesets ? mTilesets->lastObject() : nullptr);
}

GNTMXLayerInfo* GNTMXMapInfo::lastLayer() const {
    return dynamic_cast<GNTMXLayerInfo*>(mLayers ? mLayers->lastObject() : nullptr);
}

GNTMXObjectGroup* GNTMXMapInfo::lastObjectGroup() const {
    return dynamic_cast<GNTMXObjectGroup*>(mObjectGroups ? mObjectGroups->lastObject() : nullptr);
}

GNDictionary* GNTMXMapInfo::lastObject() const {
    GNTMXObjectGroup* group = lastObjectGroup();
    GNArray* objects = group ? group->getObjects() : nullptr;
    return dynamic_cast<GNDictionary*>(objects ? objects->lastObject() : nullptr);
}

// Chooses the handler by element name. Names not listed here are skipped and leave mParentElement
// as it was.
void GNTMXMapInfo::startElement(void* context, const char* name, const char** attributeList) {
    (void)context;
    // Elements that work on the last tileset, layer, group or object are ignored before there is one.
    if (!name || !mTilesets || !mLayers || !mObjectGroups) {
        return;
    }
    const Attributes attributes(attributeList);
    if (std::strcmp(name, "map") == 0) {
        startMap(attributes);
    } else if (std::strcmp(name, "tileset") == 0) {
        startTileset(attributes);
    } else if (std::strcmp(name, "tile") == 0) {
        startTile(attributes);
    } else if (std::strcmp(name, "layer") == 0) {
        startLayer(attributes);
    } else if (std::strcmp(name, "objectgroup") == 0) {
        startObjectGroup(attributes);
    } else if (std::strcmp(name, "image") == 0) {
        // The image goes to the newest tileset, and a later image element replaces the path. A
        // refused name leaves the path empty.
        if (GNTMXTilesetInfo* tileset = lastTileset()) {
            tileset->mSourceImage = pathOfNamedFile(attributes.text("source"));
        }
    } else if (std::strcmp(name, "data") == 0) {
        startData(attributes);
    } else if (std::strcmp(name, "object") == 0) {
        startObject(attributes);
    } else if (std::strcmp(name, "property") == 0) {
        startProperty(attributes);
    } else if (std::strcmp(name, "polygon") == 0) {
        startPolygon(attributes);
    }
}

// An unknown version or orientation is only a warning: reading goes on and mOrientation keeps the
// value it had.
void GNTMXMapInfo::startMap(const Attributes& attributes) {
    const char* version = attributes.text("version");
    if (std::strcmp(version, "1.0") != 0) {
        gnLogWarning("gannet: TMXFormat: Unsupported TMX version: %s", version);
    }
    const char* orientation = attributes.text("orientation");
    if (std::strcmp(orientation, "orthogonal") == 0) {
        mOrientation = GNTMXOrientationOrtho;
    } else if (std::strcmp(orientation, "isometric") == 0) {
        mOrientation = GNTMXOrientationIso;
    } else if (std::strcmp(orientation, "hexagonal") == 0) {
        mOrientation = GNTMXOrientationHex;
    } else {
        gnLogWarning("gannet: TMXFomat: Unsupported orientation: %s", orientation);
    }
    mMapSize = GNSize(attributes.number("width"), attributes.number("height"));
    // Must be known before object groups and objects are read, since both turn tiles into pixels
    // with these sizes.
    mTileSize = GNSize(attributes.number("tilewidth"), attributes.number("tileheight"));
    mParentElement = TMXPropertyMap;
}

// Handles two forms. With a source, the named file is parsed in place and its own tileset element
// comes back through this method; without one, the element itself describes the tileset.
void GNTMXMapInfo::startTileset(const Attributes& attributes) {
    const std::string source = attributes.text("source");
    if (!source.empty()) {
        if (mTilesetFileDepth >= kMaxTilesetFileDepth) {
            gnLogError("gannet: TMXFormat: an external tileset names another one, %s is not read", source.c_str());
            return;
        }
        if (mTilesetFilesRead >= kMaxTilesetFiles) {
            gnLogError("gannet: TMXFormat: more than %d external tilesets, %s is not read", kMaxTilesetFiles,
                       source.c_str());
            return;
        }
        const std::string path = pathOfNamedFile(source);
        if (path.empty()) {
            return;
        }
        // The first gid stands in the map, not in the tileset file, so it is carried over in this
        // member. With firstgid 101 here, the nested call creates its tileset with mFirstGid 101.
        mCurrentFirstGID = static_cast<uint32_t>(attributes.integer("firstgid"));
        ++mTilesetFileDepth;
        // Counted before parsing, so a file that fails to load uses up one of the permitted files
        // too.
        ++mTilesetFilesRead;
        // The result is not looked at: a file that cannot be read adds no tileset and the rest of
        // the map is still parsed.
        parseXMLFile(path.c_str());
        --mTilesetFileDepth;
        // A file without a tileset element must not hand its first gid on to the next tileset.
        mCurrentFirstGID = 0;
        return;
    }

    auto* tileset = new GNTMXTilesetInfo();
    tileset->mName = attributes.text("name");
    // Zero means that nothing was handed over. The value is cleared on use, so a second tileset in
    // the same file takes its own firstgid attribute.
    if (mCurrentFirstGID != 0) {
        tileset->mFirstGid = mCurrentFirstGID;
        mCurrentFirstGID = 0;
    } else {
        tileset->mFirstGid = static_cast<uint32_t>(attributes.integer("firstgid"));
    }
    tileset->mSpacing = static_cast<uint32_t>(attributes.integer("spacing"));
    tileset->mMargin = static_cast<uint32_t>(attributes.integer("margin"));
    tileset->mTileSize = GNSize(attributes.number("tilewidth"), attributes.number("tileheight"));
    mTilesets->addObject(tileset);
    // The array holds its own reference by now, so this gives up the one from new. The other start
    // methods follow the same pattern.
    tileset->release();
}

void GNTMXMapInfo::startTile(const Attributes& attributes) {
    GNTMXTilesetInfo* tileset = lastTileset();
    // Without a tileset there is no first gid to add to. Clearing the parent sends the tile's
    // properties to the warning in startProperty instead of to an earlier gid.
    if (!tileset) {
        mParentElement = TMXPropertyNone;
        return;
    }
    // Ids count from 0 within a tileset while gids run through the whole map: id 4 in a tileset
    // with first gid 101 is gid 105.
    mParentGID = tileset->mFirstGid + static_cast<uint32_t>(attributes.integer("id"));
    // Each tile element gets a fresh dictionary, even when no property follows.
    auto* properties = new GNDictionary();
    mTileProperties->setObject(properties, static_cast<intptr_t>(mParentGID));
    properties->release();
    mParentElement = TMXPropertyTile;
}

// Creates the layer without cells; endData fills them in once the layer's data element closes, and
// relies on the size set here to know how many to expect.
void GNTMXMapInfo::startLayer(const Attributes& attributes) {
    auto* layer = new GNTMXLayerInfo();
    layer->mName = attributes.text("name");
    layer->mLayerSize = GNSize(attributes.number("width"), attributes.number("height"));
    // Only the exact text "0" hides a layer; a missing attribute leaves it visible.
    layer->mVisible = !attributes.is("visible", "0");
    const char* opacity = attributes.text("opacity");
    // Only the low 8 bits of the scaled value count, as the file format's readers have always taken them.
    layer->mOpacity = *opacity ? static_cast<uint8_t>(gnTMXTruncateToInt(leadingNumber(opacity) * 255.0))
                               : static_cast<uint8_t>(255);
    layer->mOffset = GNPoint(attributes.number("x"), attributes.number("y"));
    mLayers->addObject(layer);
    layer->release();
    mParentElement = TMXPropertyLayer;
}

void GNTMXMapInfo::startObjectGroup(const Attributes& attributes) {
    auto* group = new GNTMXObjectGroup();
    group->setGroupName(attributes.text("name"));
    // The file gives the group's position in tiles: x 2 with tiles 32 wide is an offset of 64
    // pixels.
    group->setPositionOffset(GNPoint(attributes.number("x") * mTileSize.width,
                                     attributes.number("y") * mTileSize.height));
    mObjectGroups->addObject(group);
    group->release();
    mParentElement = TMXPropertyObjectGroup;
}

// Records in mLayerAttribs how the text is packed and starts collecting it. endData reads the same
// bits to undo the packing.
void GNTMXMapInfo::startData(const Attributes& attributes) {
    if (attributes.is("encoding", "base64")) {
        mLayerAttribs |= TMXLayerAttribBase64;
        mStoringCharacters = true;
        mCurrentString.clear();
        const char* compression = attributes.text("compression");
        if (std::strcmp(compression, "gzip") == 0) {
            mLayerAttribs |= TMXLayerAttribGzip;
        } else if (std::strcmp(compression, "zlib") == 0) {
            mLayerAttribs |= TMXLayerAttribZlib;
        } else {
            GNAssert(*compression == '\0', "TMX: unsupported compression method");
        }
    }
    GNAssert(mLayerAttribs != TMXLayerAttribNone, "TMX tile map: Only base64 and/or gzip/zlib maps are supported");
}

void GNTMXMapInfo::startObject(const Attributes& attributes) {
    GNTMXObjectGroup* group = lastObjectGroup();
    if (!group) {
        // Properties of an object outside a group must not land on an earlier element, so the
        // parent is cleared.
        mParentElement = TMXPropertyNone;
        return;
    }
    auto* object = new GNDictionary();
    // Copied as text, with "" for what is missing. Every object therefore has a "name" entry,
    // which GNTMXObjectGroup::objectNamed needs to get past it in its search.
    for (const char* key : {"name", "type", "width", "height", "gid"}) {
        object->setObject(GNString::create(attributes.text(key)), key);
    }
    const GNPoint& offset = group->getPositionOffset();
    // Added as long long because the sum of two ints may not fit an int.
    object->setObject(decimalText(static_cast<long long>(attributes.integer("x")) + gnTMXTruncateToInt(offset.x)),
                      "x");
    // The file's y runs down from the map's top edge; the stored y is the object's lower edge measured up
    // from the bottom edge.
    const long long mapHeight = gnTMXTruncateToInt(mMapSize.height * mTileSize.height);
    const long long top = static_cast<long long>(attributes.integer("y")) + gnTMXTruncateToInt(offset.y);
    object->setObject(decimalText(mapHeight - top - attributes.integer("height")), "y");
    group->getObjects()->addObject(object);
    object->release();
    mParentElement = TMXPropertyObject;
}

// The element started last among those that set mParentElement decides which dictionary receives
// the property. A receiver that does not exist drops it silently; a parent of no known kind gives
// a warning.
void GNTMXMapInfo::startProperty(const Attributes& attributes) {
    const char* name = attributes.text("name");
    const char* value = attributes.text("value");
    GNDictionary* receiver = nullptr;
    switch (mParentElement) {
    case TMXPropertyMap:
        receiver = mProperties;
        break;
    case TMXPropertyLayer:
        receiver = lastLayer() ? lastLayer()->getProperties() : nullptr;
        break;
    case TMXPropertyObjectGroup:
        receiver = lastObjectGroup() ? lastObjectGroup()->getProperties() : nullptr;
        break;
    case TMXPropertyObject:
        receiver = lastObject();
        break;
    case TMXPropertyTile:
        // Finds the dictionary that startTile stored under the same gid.
        receiver = dynamic_cast<GNDictionary*>(mTileProperties->objectForKey(static_cast<intptr_t>(mParentGID)));
        break;
    default:
        gnLogWarning("TMX tile map: Parent element is unsupported. Cannot add property named '%s' with value '%s'",
                     name, value);
        return;
    }
    if (receiver) {
        receiver->setObject(GNString::create(value), name);
    }
}

// Splits text such as "0,0 32,16" at the spaces and stores one dictionary per piece under the
// object's "points". With a group offset of (64, 0) the example gives (64, 0) and (96, 16). Unlike
// the object's own y, these values are not measured from the bottom edge.
void GNTMXMapInfo::startPolygon(const Attributes& attributes) {
    GNDictionary* object = lastObject();
    if (!object) {
        return;
    }
    // No null test is needed: lastObject found its object through this same group.
    const GNPoint& offset = lastObjectGroup()->getPositionOffset();
    const std::string points = attributes.text("points");
    GNArray* pointList = GNArray::create();
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type space = points.find(' ', start);
        // The last piece has no space after it and runs to the end. Two spaces in a row, or an
        // empty text, give an empty piece and so a point with neither coordinate.
        const std::string piece =
            points.substr(start, space == std::string::npos ? std::string::npos : space - start);
        const std::string::size_type comma = piece.find(',');
        // Without a comma the whole piece is x and the point gets no "y".
        const std::string x = piece.substr(0, comma);
        std::string y;
        if (comma != std::string::npos) {
            // Anything after a second comma is left out of y.
            const std::string::size_type second = piece.find(',', comma + 1);
            y = piece.substr(comma + 1, second == std::string::npos ? std::string::npos : second - comma - 1);
        }
        auto* point = new GNDictionary();
        if (!x.empty()) {
            point->setObject(decimalText(static_cast<long long>(leadingInteger(x.c_str())) +
                                         gnTMXTruncateToInt(offset.x)),
                             "x");
        }
        if (!y.empty()) {
            point->setObject(decimalText(static_cast<long long>(leadingInteger(y.c_str())) +
                                         gnTMXTruncateToInt(offset.y)),
                             "y");
        }
        pointList->addObject(point);
        point->release();
        if (space == std::string::npos) {
            break;
        }
        start = space + 1;
    }
    object->setObject(pointList, "points");
}

// Closing an element clears the parent and does not go back to the enclosing one. Properties of a
// group or map are therefore stored only when they come before its child elements, such as the
// objects in a group.
void GNTMXMapInfo::endElement(void* context, const char* name) {
    (void)context;
    if (!name) {
        return;
    }
    if (std::strcmp(name, "data") == 0) {
        endData();
    } else if (std::strcmp(name, "map") == 0 || std::strcmp(name, "layer") == 0 ||
               std::strcmp(name, "objectgroup") == 0 || std::strcmp(name, "object") == 0) {
        mParentElement = TMXPropertyNone;
    }
}

// Turns the collected text into the newest layer's cells: check the size, decode base64, inflate
// if compressed, then read four bytes per cell. Every early return leaves the layer without new
// tiles and the parse goes on.
void GNTMXMapInfo::endData() {
    if (!(mLayerAttribs & TMXLayerAttribBase64)) {
        return;
    }
    mStoringCharacters = false;
    // Whatever happens below, the next layer's data starts from nothing.
    std::string text;
    text.swap(mCurrentString);
    GNTMXLayerInfo* layer = lastLayer();
    if (!layer) {
        return;
    }
    uint32_t cells = 0;
    // The size comes from the file, so it is checked before any memory is reserved for it.
    if (!GNTMXLayerInfo::cellCountOf(layer->mLayerSize, &cells)) {
        gnLogError("gannet: TiledMap: layer '%s' of %g x %g tiles is not read: more than %llu cells or a "
                   "negative side",
                   layer->mName.c_str(), static_cast<double>(layer->mLayerSize.width),
                   static_cast<double>(layer->mLayerSize.height),
                   static_cast<unsigned long long>(kGNTMXMaxLayerCells));
        return;
    }
    // mCellsRead is 64 bits wide, so the sum cannot wrap. It grows only at the end of this method,
    // so layers that were refused take nothing from the map's total.
    if (mCellsRead + cells > kGNTMXMaxMapCells) {
        gnLogError("gannet: TiledMap: layer '%s' is not read: the map's layers would hold more than %llu cells",
                   layer->mName.c_str(), static_cast<unsigned long long>(kGNTMXMaxMapCells));
        return;
    }
    unsigned char* decoded = nullptr;
    const int decodedLength =
        text.size() <= UINT_MAX
            ? base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                           static_cast<unsigned int>(text.size()), &decoded)
            : 0;
    if (!decoded) {
        gnLogError("gannet: TiledMap: decode data error");
        return;
    }
    unsigned char* bytes = decoded;
    size_t length = static_cast<size_t>(decodedLength);
    if (mLayerAttribs & (TMXLayerAttribGzip | TMXLayerAttribZlib)) {
        // The layer needs four bytes a cell: more output than that is refused before it is made.
        const size_t expected = static_cast<size_t>(cells) * 4;
        unsigned char* inflated = nullptr;
        const int inflatedLength = ZipUtils::gnInflateMemoryWithLimit(decoded, decodedLength, &inflated,
                                                                      static_cast<int>(expected), expected);
        GNAssert(static_cast<size_t>(inflatedLength) == expected, "");
        // The compressed bytes are released before the result is tested, so the error return has
        // nothing left to free.
        std::free(decoded);
        if (!inflated) {
            gnLogError("gannet: TiledMap: inflate data error");
            return;
        }
        // From here bytes is the one live buffer, compressed or not, and a single free below is
        // enough.
        bytes = inflated;
        length = static_cast<size_t>(inflatedLength);
    }
    // Cells the data does not reach stay empty.
    auto* tiles = new uint32_t[cells]();
    // The smaller of what the data holds and what the layer needs. With 10 bytes for 4 cells, two
    // gids are read, the last 2 bytes are dropped and two cells stay 0.
    const size_t gids = length / 4 < cells ? length / 4 : cells;
    for (size_t i = 0; i < gids; ++i) {
        // Stored as read, with any flip bits still set; code that compares gids has to mask them
        // first.
        tiles[i] = readLittleEndian32(bytes + 4 * i);
    }
    std::free(bytes);
    layer->setTiles(tiles, cells);
    mCellsRead += cells;
}

// A SAX parser may deliver one run of text in several calls, so the pieces are appended. The text
// is measured by length and need not end in a null. Text outside a collected data element is
// ignored.
void GNTMXMapInfo::textHandler(void* context, const char* text, int length) {
    (void)context;
    if (mStoringCharacters && text && length > 0) {
        mCurrentString.append(text, static_cast<size_t>(length));
    }
}

int GNTMXMapInfo::getOrientation() const {
    return mOrientation;
}

void GNTMXMapInfo::setOrientation(int orientation) {
    mOrientation = orientation;
}

const GNSize& GNTMXMapInfo::getMapSize() const {
    return mMapSize;
}

void GNTMXMapInfo::setMapSize(const GNSize& mapSize) {
    mMapSize = mapSize;
}

const GNSize& GNTMXMapInfo::getTileSize() const {
    return mTileSize;
}

void GNTMXMapInfo::setTileSize(const GNSize& tileSize) {
    mTileSize = tileSize;
}

GNArray* GNTMXMapInfo::getLayers() {
    return mLayers;
}

// startElement ignores every element while this array, the tilesets or the object groups are null.
void GNTMXMapInfo::setLayers(GNArray* layers) {
    mLayers = layers;
}

GNArray* GNTMXMapInfo::getTilesets() {
    return mTilesets;
}

void GNTMXMapInfo::setTilesets(GNArray* tilesets) {
    mTilesets = tilesets;
}

GNArray* GNTMXMapInfo::getObjectGroups() {
    return mObjectGroups;
}

void GNTMXMapInfo::setObjectGroups(GNArray* objectGroups) {
    mObjectGroups = objectGroups;
}

int GNTMXMapInfo::getParentElement() const {
    return mParentElement;
}

// Decides where startProperty stores the next property.
void GNTMXMapInfo::setParentElement(int parentElement) {
    mParentElement = parentElement;
}

uint32_t GNTMXMapInfo::getParentGID() const {
    return mParentGID;
}

// Must be the gid of a tile already in mTileProperties for a following tile property to be stored.
void GNTMXMapInfo::setParentGID(uint32_t parentGID) {
    mParentGID = parentGID;
}

int GNTMXMapInfo::getLayerAttribs() const {
    return mLayerAttribs;
}

// endData looks at these bits to decide whether to decode the text at all and whether to inflate
// it.
void GNTMXMapInfo::setLayerAttribs(int layerAttribs) {
    mLayerAttribs = layerAttribs;
}

bool GNTMXMapInfo::getStoringCharacters() const {
    return mStoringCharacters;
}

void GNTMXMapInfo::setStoringCharacters(bool storingCharacters) {
    mStoringCharacters = storingCharacters;
}

GNDictionary* GNTMXMapInfo::getProperties() {
    return mProperties;
}

void GNTMXMapInfo::setProperties(GNDictionary* properties) {
    mProperties = properties;
}

GNDictionary* GNTMXMapInfo::getTileProperties() {
    return mTileProperties;
}

// The keys must be integer gids, because startProperty looks tiles up that way.
void GNTMXMapInfo::setTileProperties(GNDictionary* tileProperties) {
    mTileProperties = tileProperties;
}

} // namespace gannet
