#pragma once

// A TMX map as read: map and tile size, orientation, tilesets, layers, object groups and properties. It is
// also the reader: the XML parser hands it the document's elements in order and it builds the description
// as they come. Main thread only; one description is filled by one parse.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "gannet/support/GNSAXParser.h"
#include "gannet/tilemap/GNTMXFormat.h"

#include <cstdint>
#include <string>

namespace gannet {

class GNArray;
class GNDictionary;
class GNTMXLayerInfo;
class GNTMXObjectGroup;
class GNTMXTilesetInfo;

class GNTMXMapInfo : public GNObject, public GNSAXDelegator {
public:
    GNTMXMapInfo();
    ~GNTMXMapInfo() override;

    // Autoreleased; null when the file cannot be read or parsed.
    static GNTMXMapInfo* formatWithTMXFile(const char* tmxFile);
    // Relative names in the text are taken from resourcePath (may be empty or null).
    static GNTMXMapInfo* formatWithXML(const char* tmxString, const char* resourcePath);

    bool initWithTMXFile(const char* tmxFile);
    bool initWithXML(const char* tmxString, const char* resourcePath);
    // The file is looked up through the search paths.
    bool parseXMLFile(const char* xmlFilename);
    bool parseXMLString(const char* xmlString);

    virtual int getOrientation() const;
    virtual void setOrientation(int orientation);
    virtual const GNSize& getMapSize() const;
    virtual void setMapSize(const GNSize& mapSize);
    virtual const GNSize& getTileSize() const;
    virtual void setTileSize(const GNSize& tileSize);
    // GNTMXLayerInfo objects in file order.
    virtual GNArray* getLayers();
    virtual void setLayers(GNArray* layers);
    // GNTMXTilesetInfo objects in file order.
    virtual GNArray* getTilesets();
    virtual void setTilesets(GNArray* tilesets);
    // GNTMXObjectGroup objects in file order.
    virtual GNArray* getObjectGroups();
    virtual void setObjectGroups(GNArray* objectGroups);
    virtual int getParentElement() const;
    virtual void setParentElement(int parentElement);
    virtual uint32_t getParentGID() const;
    virtual void setParentGID(uint32_t parentGID);
    virtual int getLayerAttribs() const;
    virtual void setLayerAttribs(int layerAttribs);
    virtual bool getStoringCharacters() const;
    virtual void setStoringCharacters(bool storingCharacters);
    virtual GNDictionary* getProperties();
    virtual void setProperties(GNDictionary* properties);

    void startElement(void* context, const char* name, const char** attributes) override;
    void endElement(void* context, const char* name) override;
    void textHandler(void* context, const char* text, int length) override;

    const std::string& getTMXFileName() const { return mTMXFileName; }
    void setTMXFileName(const std::string& fileName) { mTMXFileName = fileName; }
    const std::string& getCurrentString() const { return mCurrentString; }
    void setCurrentString(const std::string& currentString) { mCurrentString = currentString; }
    // Dictionaries of GNString by property name, under the integer gid of their tile.
    GNDictionary* getTileProperties();
    void setTileProperties(GNDictionary* tileProperties);

private:
    class Attributes;

    void internalInit(const char* tmxFileName, const char* resourcePath);
    // The path of a file that the map names, or "" (after an error line) for a name that would leave the
    // map's folder.
    std::string pathOfNamedFile(const std::string& source) const;

    void startMap(const Attributes& attributes);
    void startTileset(const Attributes& attributes);
    void startTile(const Attributes& attributes);
    void startLayer(const Attributes& attributes);
    void startObjectGroup(const Attributes& attributes);
    void startData(const Attributes& attributes);
    void startObject(const Attributes& attributes);
    void startProperty(const Attributes& attributes);
    void startPolygon(const Attributes& attributes);
    void endData();

    GNTMXTilesetInfo* lastTileset() const;
    GNTMXLayerInfo* lastLayer() const;
    GNTMXObjectGroup* lastObjectGroup() const;
    // The last object of the last object group.
    GNDictionary* lastObject() const;

    // A map that names no supported orientation is drawn as orthogonal.
    int mOrientation = GNTMXOrientationOrtho;
    GNSize mMapSize;
    GNSize mTileSize;
    GNRetained<GNArray> mLayers;
    GNRetained<GNArray> mTilesets;
    GNRetained<GNArray> mObjectGroups;
    int mParentElement = TMXPropertyNone;
    uint32_t mParentGID = 0;
    int mLayerAttribs = TMXLayerAttribNone;
    bool mStoringCharacters = false;
    GNRetained<GNDictionary> mProperties;
    std::string mTMXFileName;
    std::string mResources;
    std::string mCurrentString;
    GNRetained<GNDictionary> mTileProperties;
    uint32_t mCurrentFirstGID = 0;
    // External tileset files being read inside one another.
    int mTilesetFileDepth = 0;
    int mTilesetFilesRead = 0;
    // Cells of the layers read so far.
    uint64_t mCellsRead = 0;
};

} // namespace gannet
