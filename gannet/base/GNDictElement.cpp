/*
 * Builds a dictionary entry from one kind of key; the getters tell the kinds apart by whether the
 * text key is empty.
 */
#include "gannet/base/GNDictElement.h"

#include "gannet/base/GNAssert.h"

namespace gannet {

// No retain is taken here: GNDictionary counts the reference around the entry's life.
GNDictElement::GNDictElement(const char* key, GNObject* object) : mObject(object) {
    GNAssert(key && *key, "Invalid key value.");
    if (key) {
        mStrKey = key;
    }
}

GNDictElement::GNDictElement(intptr_t key, GNObject* object) : mIntKey(key), mObject(object) {}

const char* GNDictElement::getStrKey() const {
    GNAssert(!mStrKey.empty(), "Should not call this function for integer dictionary");
    return mStrKey.c_str();
}

intptr_t GNDictElement::getIntKey() const {
    GNAssert(mStrKey.empty(), "Should not call this function for string dictionary");
    return mIntKey;
}

} // namespace gannet
