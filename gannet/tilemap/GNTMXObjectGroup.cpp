/*
 * Holds one object group's offset, properties and objects, and searches them by name; both
 * containers exist from construction, so the map reader can fill them at once.
 */
#include "gannet/tilemap/GNTMXObjectGroup.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNString.h"

namespace gannet {

GNTMXObjectGroup::GNTMXObjectGroup() : mProperties(GNDictionary::create()), mObjects(GNArray::create()) {}

GNTMXObjectGroup::~GNTMXObjectGroup() = default;

const GNPoint& GNTMXObjectGroup::getPositionOffset() const {
    return mPositionOffset;
}

void GNTMXObjectGroup::setPositionOffset(const GNPoint& positionOffset) {
    mPositionOffset = positionOffset;
}

GNDictionary* GNTMXObjectGroup::getProperties() {
    return mProperties;
}

void GNTMXObjectGroup::setProperties(GNDictionary* properties) {
    mProperties = properties;
}

GNArray* GNTMXObjectGroup::getObjects() {
    return mObjects;
}

void GNTMXObjectGroup::setObjects(GNArray* objects) {
    mObjects = objects;
}

// Compares names in file order, so the first of several equal names wins. The walk ends at an
// entry that is not a dictionary or has no "name" text, and later entries are then not searched.
GNDictionary* GNTMXObjectGroup::objectNamed(const char* name) {
    if (!name || !mObjects) {
        return nullptr;
    }
    for (GNObject* object : *mObjects) {
        auto* dictionary = dynamic_cast<GNDictionary*>(object);
        if (!dictionary) {
            break;
        }
        const auto* objectName = dynamic_cast<GNString*>(dictionary->objectForKey("name"));
        if (!objectName) {
            break;
        }
        if (objectName->compare(name) == 0) {
            return dictionary;
        }
    }
    return nullptr;
}

// Gives null for a missing property and also for a value that is not a GNString.
GNString* GNTMXObjectGroup::propertyNamed(const char* name) {
    if (!name || !mProperties) {
        return nullptr;
    }
    return dynamic_cast<GNString*>(mProperties->objectForKey(name));
}

} // namespace gannet
