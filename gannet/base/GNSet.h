#pragma once

#include "gannet/base/GNObject.h"

#include <cstdint>
#include <set>

namespace gannet {

using GNSetIterator = std::set<GNObject*>::iterator;

// Distinct objects in ascending address order; each member holds one reference taken by the set.
class GNSet : public GNObject {
public:
    GNSet();
    // Same members, each retained once more.
    GNSet(const GNSet& other);
    ~GNSet() override;

    GNSet& operator=(const GNSet&) = delete;

    // Autoreleased.
    static GNSet* create();
    // New sets owned by the caller. Sets do not override copyWithZone, so the generic copy through a
    // GNObject pointer gives null.
    GNSet* copy();
    GNSet* mutableCopy();

    uint32_t count() const;
    // Retains only when the object was not a member yet; null is ignored.
    void addObject(GNObject* object);
    // Releases only when the object was a member.
    void removeObject(GNObject* object);
    void removeAllObjects();
    bool containsObject(GNObject* object) const;
    // The member with the lowest address; null when empty.
    GNObject* anyObject() const;

    GNSetIterator begin();
    GNSetIterator end();

    void acceptVisitor(GNDataVisitor& visitor) override;

private:
    std::set<GNObject*> mSet;
};

} // namespace gannet
