#pragma once

// One value of a fixed set of kinds that the Lua stack can push: numbers, booleans, strings, tables of
// values by string key or by position, and engine objects with their script type. Main thread only.

#include <map>
#include <string>
#include <vector>

namespace gannet {

class GNObject;
class GNLuaValue;

using GNLuaValueDict = std::map<std::string, GNLuaValue>;
using GNLuaValueArray = std::vector<GNLuaValue>;

enum GNLuaValueType : int {
    GNLuaValueTypeInt = 0,
    GNLuaValueTypeFloat = 1,
    GNLuaValueTypeBoolean = 2,
    GNLuaValueTypeString = 3,
    GNLuaValueTypeDict = 4,
    GNLuaValueTypeArray = 5,
    GNLuaValueTypeObject = 6,
};

class GNLuaValue {
public:
    static GNLuaValue intValue(int intValue);
    static GNLuaValue floatValue(float floatValue);
    static GNLuaValue booleanValue(bool booleanValue);
    // Null gives the empty string.
    static GNLuaValue stringValue(const char* stringValue);
    static GNLuaValue stringValue(const std::string& stringValue);
    static GNLuaValue dictValue(const GNLuaValueDict& dictValue);
    static GNLuaValue arrayValue(const GNLuaValueArray& arrayValue);
    // Takes a reference on the object.
    static GNLuaValue gnobjectValue(GNObject* object, const char* objectTypename);
    static GNLuaValue gnobjectValue(GNObject* object, const std::string& objectTypename);

    // An int 0.
    GNLuaValue() = default;
    // Deep copies; an object value takes its own reference.
    GNLuaValue(const GNLuaValue& other);
    GNLuaValue& operator=(const GNLuaValue& other);
    ~GNLuaValue();

    GNLuaValueType getType() const { return mType; }
    // The accessors of the kind the value holds.
    int intValue() const { return mContent.intValue; }
    float floatValue() const { return mContent.floatValue; }
    bool booleanValue() const { return mContent.booleanValue; }
    const std::string& stringValue() const { return *mContent.stringValue; }
    const GNLuaValueDict& dictValue() const { return *mContent.dictValue; }
    const GNLuaValueArray& arrayValue() const { return *mContent.arrayValue; }
    GNObject* gnobjectValue() const { return mContent.object; }
    const std::string& getObjectTypename() const { return *mObjectTypename; }

private:
    union Content {
        int intValue;
        float floatValue;
        bool booleanValue;
        std::string* stringValue;
        GNLuaValueDict* dictValue;
        GNLuaValueArray* arrayValue;
        GNObject* object;
    };

    void swap(GNLuaValue& other);

    GNLuaValueType mType = GNLuaValueTypeInt;
    Content mContent{0};
    std::string* mObjectTypename = nullptr;
};

} // namespace gannet
