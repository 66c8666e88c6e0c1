/*
 * Turns a player record into a node that shows the avatar, at once or when the image arrives.
 * createAvatarNode uses the stored texture if there is one; otherwise it puts the node on a
 * waiting list and, with an avatar reference, asks MultiplayerManager for the image.
 * setAvatarTexture stores the texture and redraws the waiting nodes through showAvatar. A node
 * must be listed before the request goes out, because a texture that finds no waiting node is
 * dropped.
 */
#include "service/multiplayer/MultiplayerParticipant.h"

#include "gannet/base_nodes/GNNode.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/textures/GNTexture2D.h"
#include "service/multiplayer/MultiplayerManager.h"

#include <algorithm>

namespace mvutil {

namespace {

// The avatar fills the node's size without distortion, centred; a node without a size shows it unscaled.
void showAvatar(gannet::GNNode* node, gannet::GNTexture2D* texture) {
    gannet::GNSprite* sprite = gannet::GNSprite::createWithTexture(texture);
    if (!sprite) {
        return;
    }
    const gannet::GNSize size = node->getContentSize();
    const gannet::GNSize spriteSize = sprite->getContentSize();
    // The smaller ratio keeps the whole image inside: a 100 by 50 node and a 200 by 200 image give
    // min(0.5, 0.25) = 0.25, a 50 by 50 avatar. The checks also keep a zero sprite size out of the
    // division.
    if (size.width > 0 && size.height > 0 && spriteSize.width > 0 && spriteSize.height > 0) {
        sprite->setScale(std::min(size.width / spriteSize.width, size.height / spriteSize.height));
    }
    // Clears the size node and the placeholder, which would otherwise stay under the avatar.
    node->removeAllChildrenWithCleanup(true);
    sprite->setPosition(size.width / 2, size.height / 2);
    node->addChild(sprite);
}

} // namespace

MultiplayerParticipant* MultiplayerParticipant::create(const std::string& moduleId, const std::string& matchId,
                                                       const std::string& playerId, const std::string& displayName,
                                                       const std::string& avatarReference) {
    auto* participant = new MultiplayerParticipant();
    participant->init(moduleId, matchId, playerId, displayName, avatarReference);
    return participant;
}

bool MultiplayerParticipant::init(const std::string& moduleId, const std::string& matchId,
                                  const std::string& playerId, const std::string& displayName,
                                  const std::string& avatarReference) {
    mModuleId = moduleId;
    mMatchId = matchId;
    mPlayerId = playerId;
    mDisplayName = displayName;
    mAvatarReference = avatarReference;
    return true;
}

gannet::GNNode* MultiplayerParticipant::createAvatarNode(gannet::GNNode* sizeNode, gannet::GNNode* placeholder,
                                                         bool flag) {
    gannet::GNNode* node = gannet::GNNode::create();
    if (sizeNode) {
        const gannet::GNSize size = sizeNode->getContentSize();
        node->setContentSize(size);
        sizeNode->setPosition(size.width / 2, size.height / 2);
        node->addChild(sizeNode);
    }
    if (mAvatarTexture) {
        showAvatar(node, mAvatarTexture.get());
        return node;
    }
    // Listed even without an avatar reference: no request goes out then, but a texture set later
    // still reaches the node.
    mWaitingAvatarNodes.emplace_back(node);
    if (mAvatarReference.empty()) {
        return node;
    }
    if (placeholder) {
        const gannet::GNSize size = node->getContentSize();
        const gannet::GNSize own = placeholder->getContentSize();
        placeholder->setPosition(size.width / 2 + own.width / 2, size.height / 2 + own.height / 2);
        node->addChild(placeholder);
    }
    if (!mAvatarRequested) {
        // Set before the call, so that an answer arriving during it can clear the flag again;
        // nodes made meanwhile just join the list.
        mAvatarRequested = true;
        MultiplayerManager::sharedInstance()->requestAvatar(mPlayerId, mAvatarReference, flag, mModuleId);
    }
    return node;
}

void MultiplayerParticipant::setAvatarTexture(gannet::GNTexture2D* texture) {
    if (mWaitingAvatarNodes.empty() || !texture) {
        return;
    }
    mAvatarTexture = texture;
    for (const auto& node : mWaitingAvatarNodes) {
        showAvatar(node.get(), texture);
    }
    mAvatarRequested = false;
}

} // namespace mvutil
