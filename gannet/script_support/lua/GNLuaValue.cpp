/*
 * Builds, copies and destroys values that carry a type tag beside a union. Each factory starts
 * from the default int 0, then sets the tag and the one union member that belongs to it. Strings,
 * dicts and arrays live in heap copies owned by a single value, while an object is shared through
 * its reference count. The copy constructor and the destructor both branch on the tag, so the tag
 * and the content must change together.
 */
#include "gannet/script_support/lua/GNLuaValue.h"

#include "gannet/base/GNObject.h"

#include <utility>

namespace gannet {

// The tag needs no setting here, because a default value is already an int.
GNLuaValue GNLuaValue::intValue(int intValue) {
    GNLuaValue value;
    value.mContent.intValue = intValue;
    return value;
}

GNLuaValue GNLuaValue::floatValue(float floatValue) {
    GNLuaValue value;
    value.mType = GNLuaValueTypeFloat;
    value.mContent.floatValue = floatValue;
    return value;
}

GNLuaValue GNLuaValue::booleanValue(bool booleanValue) {
    GNLuaValue value;
    value.mType = GNLuaValueTypeBoolean;
    value.mContent.booleanValue = booleanValue;
    return value;
}

GNLuaValue GNLuaValue::stringValue(const char* stringValue) {
    return GNLuaValue::stringValue(std::string(stringValue ? stringValue : ""));
}

GNLuaValue GNLuaValue::stringValue(const std::string& stringValue) {
    GNLuaValue value;
    value.mType = GNLuaValueTypeString;
    value.mContent.stringValue = new std::string(stringValue);
    return value;
}

GNLuaValue GNLuaValue::dictValue(const GNLuaValueDict& dictValue) {
    GNLuaValue value;
    value.mType = GNLuaValueTypeDict;
    value.mContent.dictValue = new GNLuaValueDict(dictValue);
    return value;
}

GNLuaValue GNLuaValue::arrayValue(const GNLuaValueArray& arrayValue) {
    GNLuaValue value;
    value.mType = GNLuaValueTypeArray;
    value.mContent.arrayValue = new GNLuaValueArray(arrayValue);
    return value;
}

GNLuaValue GNLuaValue::gnobjectValue(GNObject* object, const char* objectTypename) {
    return gnobjectValue(object, std::string(objectTypename ? objectTypename : ""));
}

// A null object is allowed and simply takes no reference. The type name is allocated even then,
// because copying an object value and getObjectTypename both dereference it.
GNLuaValue GNLuaValue::gnobjectValue(GNObject* object, const std::string& objectTypename) {
    GNLuaValue value;
    value.mType = GNLuaValueTypeObject;
    value.mContent.object = object;
    if (object) {
        object->retain();
    }
    value.mObjectTypename = new std::string(objectTypename);
    return value;
}

GNLuaValue::GNLuaValue(const GNLuaValue& other) : mType(other.mType) {
    switch (mType) {
    case GNLuaValueTypeString:
        mContent.stringValue = new std::string(*other.mContent.stringValue);
        break;
    case GNLuaValueTypeDict:
        mContent.dictValue = new GNLuaValueDict(*other.mContent.dictValue);
        break;
    case GNLuaValueTypeArray:
        mContent.arrayValue = new GNLuaValueArray(*other.mContent.arrayValue);
        break;
    case GNLuaValueTypeObject:
        mContent.object = other.mContent.object;
        if (mContent.object) {
            mContent.object->retain();
        }
        mObjectTypename = new std::string(*other.mObjectTypename);
        break;
    default:
        // Int, float and boolean own nothing, so the whole union is copied. The type name keeps
        // its null default.
        mContent = other.mContent;
        break;
    }
}

GNLuaValue& GNLuaValue::operator=(const GNLuaValue& other) {
    // Copied before the old content goes: that content may own the value being assigned.
    GNLuaValue copy(other);
    // The old content moves into the local copy and is freed when that leaves scope. If copying
    // throws, this value is still unchanged.
    swap(copy);
    return *this;
}

GNLuaValue::~GNLuaValue() {
    switch (mType) {
    case GNLuaValueTypeString:
        delete mContent.stringValue;
        break;
    case GNLuaValueTypeDict:
        delete mContent.dictValue;
        break;
    case GNLuaValueTypeArray:
        delete mContent.arrayValue;
        break;
    case GNLuaValueTypeObject:
        if (mContent.object) {
            mContent.object->release();
        }
        break;
    default:
        break;
    }
    // Null for every kind but an object, and deleting null does nothing.
    delete mObjectTypename;
}

void GNLuaValue::swap(GNLuaValue& other) {
    std::swap(mType, other.mType);
    std::swap(mContent, other.mContent);
    std::swap(mObjectTypename, other.mObjectTypename);
}

} // namespace gannet
