#include "service/social/SocialGamingQuest.h"

#include "gannet/base_nodes/GNNode.h"
#include "gannet/sprite_nodes/GNSprite.h"

#include <utility>

namespace mvutil {

SocialGamingQuest::SocialGamingQuest(std::string identifier, std::string name, std::string description,
                                     int32_t state, std::string rewardData)
    : mIdentifier(std::move(identifier)), mName(std::move(name)), mDescription(std::move(description)),
      mState(state), mRewardData(std::move(rewardData)) {}

SocialGamingQuest* SocialGamingQuest::create(const std::string& identifier, const std::string& name,
                                             const std::string& description, int32_t state,
                                             const std::string& rewardData) {
    auto* quest = new SocialGamingQuest(identifier, name, description, state, rewardData);
    quest->autorelease();
    return quest;
}

gannet::GNNode* SocialGamingQuest::createIconNode(gannet::GNSprite* placeholder, void* unused) const {
    (void)unused;
    if (!placeholder) {
        return nullptr;
    }
    gannet::GNNode* node = gannet::GNNode::create();
    if (!node) {
        return nullptr;
    }
    const gannet::GNSize size = placeholder->getContentSize();
    node->setContentSize(size);
    placeholder->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    placeholder->setPosition(gannet::GNPoint(size.width * 0.5f, size.height * 0.5f));
    node->addChild(placeholder);
    return node;
}

} // namespace mvutil
