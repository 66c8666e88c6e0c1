#pragma once

#include "gannet/base/GNObject.h"

#include <uthash.h>

#include <cstdint>
#include <string>

namespace gannet {

// One entry of a GNDictionary: the key (text or integer), the value and the table link.
class GNDictElement {
public:
    // The key is kept whole, however long: a shortened key would make long paths collide.
    GNDictElement(const char* key, GNObject* object);
    GNDictElement(intptr_t key, GNObject* object);

    GNDictElement(const GNDictElement&) = delete;
    GNDictElement& operator=(const GNDictElement&) = delete;

    const char* getStrKey() const;
    intptr_t getIntKey() const;
    GNObject* getObject() const { return mObject; }

    // The entry after this one in insertion order, or null.
    GNDictElement* nextElement() const { return static_cast<GNDictElement*>(hh.next); }

private:
    friend class GNDictionary;

    std::string mStrKey;
    intptr_t mIntKey = 0;
    GNObject* mObject;

public:
    // Named as the hash macros expect.
    UT_hash_handle hh{};
};

} // namespace gannet
