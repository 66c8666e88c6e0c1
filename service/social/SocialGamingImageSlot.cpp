/*
 * Keeps one loaded image together with the container nodes handed out for it. A new container
 * either shows the image at once or joins a waiting list, which showImage later fills; removing
 * the loading nodes leaves the placeholders in place. The list retains its nodes until it is
 * cleared, so a second image also reaches the containers that were waiting for the first.
 */
#include "service/social/SocialGamingImageSlot.h"

#include "gannet/base_nodes/GNNode.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/textures/GNTexture2D.h"

#include <algorithm>

namespace mvinternal {

namespace {

gannet::GNPoint centreOf(const gannet::GNSize& size) {
    return gannet::GNPoint(size.width / 2.0f, size.height / 2.0f);
}

} // namespace

SocialGamingImageSlot::SocialGamingImageSlot() = default;
SocialGamingImageSlot::~SocialGamingImageSlot() = default;

gannet::GNNode* SocialGamingImageSlot::createNode(gannet::GNNode* placeholder, gannet::GNNode* loading,
                                                  const std::string& location, bool* askForImage) {
    *askForImage = false;
    gannet::GNNode* container = gannet::GNNode::create();
    if (!container) {
        return nullptr;
    }
    if (placeholder) {
        const gannet::GNSize size = placeholder->getContentSize();
        container->setContentSize(size);
        placeholder->setPosition(centreOf(size));
        container->addChild(placeholder);
    }
    if (mImage) {
        fitImage(container, mImage.get());
        return container;
    }
    // Joins the list before the location is checked, so a container without a location still gets
    // an image that arrives later.
    mWaitingNodes.emplace_back(container);
    if (location.empty()) {
        return container;
    }
    if (loading) {
        loading->setPosition(centreOf(container->getContentSize()));
        container->addChild(loading, 0, kLoadingNodeTag);
    }
    *askForImage = true;
    return container;
}

void SocialGamingImageSlot::showImage(gannet::GNTexture2D* image) {
    mImage = image;
    for (const auto& node : mWaitingNodes) {
        fitImage(node.get(), image);
    }
}

void SocialGamingImageSlot::removeLoadingNodes() {
    for (const auto& node : mWaitingNodes) {
        node->removeChildByTag(kLoadingNodeTag, true);
    }
}

void SocialGamingImageSlot::fitImage(gannet::GNNode* container, gannet::GNTexture2D* image) {
    container->removeAllChildrenWithCleanup(true);
    gannet::GNSprite* sprite = gannet::GNSprite::createWithTexture(image);
    if (!sprite) {
        return;
    }
    const gannet::GNSize size = container->getContentSize();
    const gannet::GNSize spriteSize = sprite->getContentSize();
    // The smaller ratio keeps the whole image inside without distortion: a 200 x 100 container and
    // a 100 x 100 sprite give min(1, 2) = 1. With a zero side there is no usable ratio, and the
    // sprite keeps its own size.
    if (size.width > 0.0f && size.height > 0.0f && spriteSize.width > 0.0f && spriteSize.height > 0.0f) {
        sprite->setScale(std::min(size.height / spriteSize.height, size.width / spriteSize.width));
    }
    sprite->setPosition(centreOf(size));
    container->addChild(sprite);
}

} // namespace mvinternal
