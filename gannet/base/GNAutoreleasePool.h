#pragma once

#include "gannet/base/GNObject.h"

#include <cstddef>
#include <vector>

namespace gannet {

// Holds one of each autoreleased object's references until the next drain.
class GNAutoreleasePool : public GNObject {
public:
    GNAutoreleasePool();
    ~GNAutoreleasePool() override;

    // Takes over one of the object's existing references; the count is unchanged.
    void addObject(GNObject* object);
    // Takes every occurrence of the object out without releasing it.
    void removeObject(GNObject* object);
    // The drain: releases every entry, last first.
    void clear();

    bool contains(const GNObject* object) const;
    size_t count() const { return mManagedObjects.size(); }

private:
    // Each entry stands for one reference that the pool owns.
    std::vector<GNObject*> mManagedObjects;
};

} // namespace gannet
