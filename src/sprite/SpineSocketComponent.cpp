/*
 * Loads a skeleton, centres its node on the owner and answers questions about its bones. init
 * builds the node and adds it to the owner, while mSkeletonNode holds a reference of its own.
 * After cleanup both the node and the owner are null, so the remaining methods report no bone or
 * do nothing.
 */
#include "src/sprite/SpineSocketComponent.h"

#include "service/graphics/GNSpineSkeletonData.h"
#include "service/graphics/GNSpineSkeletonNode.h"
#include "service/skeleton/SkeletonData.h"
#include "src/object/GameObject.h"
#include "src/units/Unit.h"
#include "src/util/ResourceManager.h"

namespace kestrelmoor {

SpineSocketComponent* SpineSocketComponent::create(GameObject* owner, int32_t priority, const char* name,
                                                   const std::string& skeletonFileName) {
    return gannet::gnCreateAutoreleased<SpineSocketComponent>([&](SpineSocketComponent* socket) {
        return socket->init(owner, priority, name, skeletonFileName);
    });
}

bool SpineSocketComponent::init(GameObject* owner, int32_t priority, const char* name,
                                const std::string& skeletonFileName) {
    if (!Component::init(owner, priority, name, 0) || skeletonFileName.empty()) {
        return false;
    }
    spine::GNSpineSkeletonData* data = ResourceManager::sharedInstance()->getSkeletonData(skeletonFileName, "");
    spine::GNSpineSkeletonNode* node = data ? spine::GNSpineSkeletonNode::create(data) : nullptr;
    // Every failure exit comes before the node is stored or added, so a failed init leaves no
    // skeleton on the owner.
    if (!node) {
        return false;
    }
    mSkeletonNode = node;
    const gannet::GNSize& size = owner->getContentSize();
    node->setPosition(size.width * 0.5f, size.height * 0.5f);
    node->setScale(0.5f);
    owner->addChild(node);
    return true;
}

void SpineSocketComponent::cleanup() {
    // The unit's reference is cleared only if it still points here, so a socket that has since
    // replaced this one stays registered.
    if (auto* unit = dynamic_cast<Unit*>(mOwner); unit && unit->getSpineSocketComponent() == this) {
        unit->setSpineSocketComponent(nullptr);
    }
    mSkeletonNode = nullptr;
    mOwner = nullptr;
}

bool SpineSocketComponent::hasBone(const std::string& boneName) const {
    const spine::GNSpineSkeletonData* data = mSkeletonNode ? mSkeletonNode->getSkeletonData() : nullptr;
    // Each link is checked in turn, so a missing node or missing data reads as having no such
    // bone.
    return data && data->getSkeletonData() && data->getSkeletonData()->findBone(boneName) != nullptr;
}

void SpineSocketComponent::setSkeletonZOrder(int z) {
    if (!mSkeletonNode || !mOwner) {
        return;
    }
    // The node must outlive its removal from the owner: the retained holder keeps it.
    mOwner->removeChild(mSkeletonNode.get(), true);
    // Adding the node again is what applies the new z; position and scale are properties of the
    // node and are not set anew here.
    mOwner->addChild(mSkeletonNode.get(), z);
}

} // namespace kestrelmoor
