#pragma once

// One object group of a TMX map: named rectangles and polygons in pixels, each a dictionary of texts.
// Main thread only.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"

#include <string>

namespace gannet {

class GNArray;
class GNDictionary;
class GNString;

class GNTMXObjectGroup : public GNObject {
public:
    GNTMXObjectGroup();
    ~GNTMXObjectGroup() override;

    // Pixels.
    virtual const GNPoint& getPositionOffset() const;
    virtual void setPositionOffset(const GNPoint& positionOffset);
    virtual GNDictionary* getProperties();
    virtual void setProperties(GNDictionary* properties);
    // GNDictionary objects in file order.
    virtual GNArray* getObjects();
    virtual void setObjects(GNArray* objects);

    const std::string& getGroupName() const { return mGroupName; }
    void setGroupName(const std::string& groupName) { mGroupName = groupName; }

    // The first object whose "name" is the name, or null.
    GNDictionary* objectNamed(const char* name);
    GNString* propertyNamed(const char* name);

private:
    GNPoint mPositionOffset;
    GNRetained<GNDictionary> mProperties;
    GNRetained<GNArray> mObjects;
    std::string mGroupName;
};

} // namespace gannet
