#include "gannet/base/GNSet.h"

#include "gannet/base/GNDataVisitor.h"

namespace gannet {

GNSet::GNSet() = default;

GNSet::GNSet(const GNSet& other) : GNObject() {
    for (GNObject* member : other.mSet) {
        if (!member) {
            break;
        }
        member->retain();
        mSet.insert(member);
    }
}

GNSet::~GNSet() {
    removeAllObjects();
}

GNSet* GNSet::create() {
    auto* set = new GNSet();
    set->autorelease();
    return set;
}

GNSet* GNSet::copy() {
    return new GNSet(*this);
}

GNSet* GNSet::mutableCopy() {
    return copy();
}

uint32_t GNSet::count() const {
    return static_cast<uint32_t>(mSet.size());
}

void GNSet::addObject(GNObject* object) {
    // A null member would stop every walk over the set, leaking the members behind it.
    if (!object) {
        return;
    }
    if (mSet.insert(object).second) {
        object->retain();
    }
}

void GNSet::removeObject(GNObject* object) {
    if (object && mSet.erase(object) > 0) {
        object->release();
    }
}

void GNSet::removeAllObjects() {
    // Emptied first, so that a destructor run by a release never finds a released member here.
    std::set<GNObject*> members;
    members.swap(mSet);
    for (GNObject* member : members) {
        if (!member) {
            break;
        }
        member->release();
    }
}

bool GNSet::containsObject(GNObject* object) const {
    return mSet.find(object) != mSet.end();
}

GNObject* GNSet::anyObject() const {
    for (GNObject* member : mSet) {
        if (member) {
            return member;
        }
    }
    return nullptr;
}

GNSetIterator GNSet::begin() {
    return mSet.begin();
}

GNSetIterator GNSet::end() {
    return mSet.end();
}

void GNSet::acceptVisitor(GNDataVisitor& visitor) {
    visitor.visit(this);
}

} // namespace gannet
