/*
 * Keeps a node's components in a dictionary keyed by name, created at the first add. Adding sets
 * the owner and then calls onEnter; removing calls onExit and then clears the owner. Visiting
 * passes the frame time to the components in the table.
 */
#include "gannet/base_nodes/GNComponentContainer.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base_nodes/GNComponent.h"
#include "gannet/base_nodes/GNNode.h"

#include <string>

namespace gannet {

GNComponentContainer::GNComponentContainer(GNNode* owner) : mOwner(owner) {}

GNComponentContainer::~GNComponentContainer() {
    if (mComponents) {
        mComponents->release();
    }
}

void GNComponentContainer::alloc() {
    // This reference belongs to the container; the destructor releases it.
    mComponents = new GNDictionary();
}

GNComponent* GNComponentContainer::get(const char* name) const {
    if (!gnCheck(name != nullptr, "Argument must be non-nil") || !mComponents) {
        return nullptr;
    }
    return dynamic_cast<GNComponent*>(mComponents->objectForKey(std::string(name)));
}

bool GNComponentContainer::add(GNComponent* component) {
    if (!gnCheck(component != nullptr, "Argument must be non-nil")) {
        return false;
    }
    GNAssert(component->getOwner() == nullptr, "Component already added. It can't be added again");
    if (!mComponents) {
        alloc();
    }
    // The key is the name at this moment: a later setName does not move the entry. Two components
    // left with the empty name collide, and the second is refused.
    const std::string name = component->getName();
    if (dynamic_cast<GNComponent*>(mComponents->objectForKey(name))) {
        GNAssert(false, "Component already added. It can't be added again");
        return false;
    }
    // Set before onEnter, so that the hook can already reach its node through getOwner.
    component->setOwner(mOwner);
    mComponents->setObject(component, name);
    component->onEnter();
    return true;
}

bool GNComponentContainer::remove(const char* name) {
    if (!gnCheck(name != nullptr, "Argument must be non-nil") || !mComponents) {
        return false;
    }
    // Copied because the caller may pass the component's own getName pointer, which a setName
    // inside onExit could invalidate.
    const std::string key = name;
    auto* component = dynamic_cast<GNComponent*>(mComponents->objectForKey(key));
    if (!component) {
        return false;
    }
    component->onExit();
    component->setOwner(nullptr);
    // The dictionary's reference is the one released.
    mComponents->removeObjectForKey(key);
    return true;
}

bool GNComponentContainer::remove(GNComponent* component) {
    if (!mComponents) {
        return false;
    }
    GNDICT_FOREACH(mComponents, element) {
        if (element->getObject() == component) {
            // Copied so that the key does not depend on the element while its entry is being
            // removed.
            const std::string key = element->getStrKey();
            component->onExit();
            component->setOwner(nullptr);
            mComponents->removeObjectForKey(key);
            break;
        }
    }
    return true;
}

void GNComponentContainer::removeAll() {
    if (!mComponents) {
        return;
    }
    GNDICT_FOREACH(mComponents, element) {
        auto* component = static_cast<GNComponent*>(element->getObject());
        // Held across the removal so that onExit runs on a live component.
        component->retain();
        // Unlike in remove, the entry goes before onExit runs, so a lookup from that hook no
        // longer finds this component.
        mComponents->removeObjectForKey(std::string(element->getStrKey()));
        component->onExit();
        component->setOwner(nullptr);
        component->release();
    }
    // Reached only if a table was ever created, and then the owner must be non-null and alive.
    mOwner->unscheduleUpdate();
}

void GNComponentContainer::visit(float dt) {
    if (!mComponents) {
        return;
    }
    GNDICT_FOREACH(mComponents, element) {
        // The unchecked cast relies on add, which stores nothing but components.
        static_cast<GNComponent*>(element->getObject())->update(dt);
    }
}

bool GNComponentContainer::isEmpty() const {
    // The table stays allocated after its last component leaves, so a zero count means empty just
    // as a missing table does.
    return !mComponents || mComponents->count() == 0;
}

} // namespace gannet
