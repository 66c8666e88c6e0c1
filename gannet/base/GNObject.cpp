#include "gannet/base/GNObject.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDataVisitor.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/script_support/GNScriptSupport.h"

namespace gannet {

namespace {
uint32_t lastObjectId = 0;
}

GNObject* GNCopying::copyWithZone(GNZone* /*zone*/) {
    GNAssert(false, "not implement");
    return nullptr;
}

GNObject::GNObject() : mID(++lastObjectId), mLuaID(0), mReference(1), mAutoReleaseCount(0) {}

GNObject::~GNObject() {
    if (mAutoReleaseCount > 0) {
        GNPoolManager::forgetDestroyedObject(this);
    }
    GNScriptEngineProtocol* engine = getScriptEngineManager()->getScriptEngine();
    if (engine) {
        if (mLuaID != 0 || engine->getScriptType() == 2) {
            engine->removeScriptObjectByGNObject(this);
        }
    }
}

void GNObject::retain() {
    // A count of 0 means the object is already gone: touching it further cannot be made safe.
    if (!gnCheck(mReference > 0, "reference count should greater than 0")) {
        return;
    }
    ++mReference;
}

void GNObject::release() {
    if (!gnCheck(mReference > 0, "reference count should greater than 0")) {
        return;
    }
    --mReference;
    if (mReference == 0) {
        delete this;
    }
}

GNObject* GNObject::autorelease() {
    GNPoolManager::sharedPoolManager()->addObject(this);
    return this;
}

GNObject* GNObject::copy() {
    return copyWithZone(nullptr);
}

bool GNObject::isEqual(const GNObject* object) {
    return this == object;
}

void GNObject::acceptVisitor(GNDataVisitor& visitor) {
    visitor.visitObject(this);
}

} // namespace gannet
